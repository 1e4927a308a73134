#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""include_directions.py on small trees: each way round the layers is caught,
and a tree that keeps to them passes."""
import pathlib
import subprocess
import sys
import tempfile

CHECK = pathlib.Path(__file__).resolve().with_name("include_directions.py")

# row name, files (path: text), expected exit status
ROWS = [
    ("downward includes pass",
     {"calc/a.cpp": '#include "platform/numtext.h"\n#include "b.h"\n#include <vector>\n',
      "calc/b.h": "", "platform/numtext.h": ""}, 0),
    ("a climb out of the folder is resolved",
     {"calc/a.cpp": '#include "../datafile/cp1252.h"\n', "datafile/cp1252.h": ""}, 1),
    ("angle brackets name a project folder",
     {"calc/a.cpp": "#include <commands/table.h>\n"}, 1),
    ("a folder missing from the table",
     {"gadgets/a.cpp": '#include "platform/numtext.h"\n'}, 1),
    ("the pictures' decoder is the windows' side",
     {"calc/a.cpp": '#include "platform/qt/jpeg.h"\n'}, 1),
    ("build output is not ours",
     {"build-soft/gadgets/a.cpp": '#include "../x.h"\n',
      "obj-x86_64-linux-gnu/b.cpp": '#include <commands/c.h>\n'}, 0),
]


def main() -> int:
    failed = []
    for name, files, expected in ROWS:
        with tempfile.TemporaryDirectory() as folder:
            root = pathlib.Path(folder)
            for path, text in files.items():
                (root / path).parent.mkdir(parents=True, exist_ok=True)
                (root / path).write_text(text)
            run = subprocess.run([sys.executable, str(CHECK), str(root)],
                                 capture_output=True, text=True)
        if run.returncode != expected:
            failed.append(f"{name}: exit {run.returncode}, expected {expected}\n{run.stdout}")
    for failure in failed:
        print(failure)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
