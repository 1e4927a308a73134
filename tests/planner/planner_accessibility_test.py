#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The planner window driven over AT-SPI under Xvfb and openbox.

Usage: planner_accessibility_test.py --program PATH --recording NMEA-FILE

Finds every control by the accessible name a screen reader announces (the
label shown beside it), types into the fields, presses the buttons and reads
the results back, as a user of assistive technology would.
Exits 77 (skipped) when Xvfb, openbox, D-Bus or the AT-SPI bindings are missing.
"""

import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "app"))
from window_manager_test import Display, wait_for  # noqa: E402

SKIP = 77
SYSTEM_PYTHON = "/usr/bin/python3"  # where Debian's python3-pyatspi lives
TITLE = "Velkaro Planer"


def find(root, role, name, showing=True):
    """The first accessible below `root` with the role and name."""
    def matches(node):
        if node.getRoleName() != role or node.name != name:
            return False
        return not showing or node.getState().contains(pyatspi.STATE_SHOWING)
    return pyatspi.findDescendant(root, matches, breadth_first=True)


def labelled(root, name):
    """The control the label `name` is for. Qt names a closed combo box by its
    current text; the label's relation is what a screen reader announces with it."""
    label = wait_for(f"label '{name}'", lambda: find(root, "label", name))
    for relation in label.getRelationSet():
        if relation.getRelationType() == pyatspi.RELATION_LABEL_FOR:
            return relation.getTarget(0)
    raise AssertionError(f"label '{name}' labels nothing")


def set_text(root, name, value):
    field = wait_for(f"field '{name}'", lambda: find(root, "text", name))
    field.queryEditableText().setTextContents(value)


def text_of(root, name):
    field = find(root, "text", name)
    return field.queryText().getText(0, -1)


def press(root, name):
    button = wait_for(f"button '{name}'", lambda: find(root, "push button", name))
    button.queryAction().doAction(0)


def select_tab(root, name):
    tabs = wait_for("tab list", lambda: pyatspi.findDescendant(
        root, lambda node: node.getRoleName() == "page tab list", breadth_first=True))
    for index in range(tabs.childCount):
        if tabs.getChildAtIndex(index).name == name:
            tabs.getChildAtIndex(index).queryAction().doAction(0)
            return  # the tab's controls are waited for where they are used
    raise AssertionError(f"no tab '{name}'")


def check_table(frame):
    select_tab(frame, "Tabelle")
    set_text(frame, "Steigung", "19,21")
    set_text(frame, "Drehzahl von", "5000")
    set_text(frame, "Drehzahl bis", "5500")
    set_text(frame, "Drehzahl Schritt", "500")
    set_text(frame, "Untersetzung", "2")
    set_text(frame, "Schlupf", "10")
    table = wait_for("table", lambda: find(frame, "table", "Geschwindigkeiten"))
    cells = table.queryTable()
    # The worked example: 21 in, gear 2, 5500 rpm, 10 % slip -> 79.21 km/h.
    wait_for("cell 5500 rpm, 21 in", lambda: cells.getAccessibleAt(1, 1).name == "79.21")
    assert (cells.nRows, cells.nColumns) == (2, 2), (cells.nRows, cells.nColumns)
    unit = labelled(frame, "Einheit")
    assert unit.getRoleName() == "combo box" and unit.name == "km/h", unit
    assert find(frame, "check box", "Cup-Propeller") is not None, "no 'Cup-Propeller'"
    for button in ("Aus Motorliste…", "CSV exportieren…", "Drucken…", "PDF exportieren…"):
        assert find(frame, "push button", button) is not None, f"no '{button}'"


def check_chart(frame):
    select_tab(frame, "Diagramm")
    set_text(frame, "Schlupfband von", "5")
    set_text(frame, "bis", "15")
    for button in ("Als PNG speichern…", "PDF exportieren…"):
        wait_for(f"'{button}'", lambda: find(frame, "push button", button))


def check_solve(frame):
    select_tab(frame, "Lösen")
    for name, value in (("Steigung", "21"), ("Untersetzung", "2"), ("Drehzahl", "5500"),
                        ("Schlupf", ""), ("Geschwindigkeit", "79.21")):
        set_text(frame, name, value)
    press(frame, "Berechnen")
    wait_for("slip solved", lambda: text_of(frame, "Schlupf") == "9.99988637783914")
    set_text(frame, "Untersetzung", "")
    set_text(frame, "Schlupf", "")
    press(frame, "Berechnen")
    # The caption and the result itself both go by "Ergebnis"; the result
    # carries what it says as its description.
    results = []
    pyatspi.findAllDescendants(frame, lambda node: node.getRoleName() == "label"
                               and node.name == "Ergebnis" and results.append(node))
    wait_for("the reason in 'Ergebnis'", lambda: any(
        node.description == "Genau ein Feld leer lassen: das gesuchte." for node in results))


def check_runs(frame):
    select_tab(frame, "Messfahrten")
    press(frame, "Fahrt hinzufügen")
    runs = wait_for("runs table", lambda: find(frame, "table", "Messfahrten"))
    table = runs.queryTable()
    wait_for("a run row", lambda: table.nRows == 1)
    for name in ("Fahrt entfernen", "Öffnen…", "Speichern unter…"):
        assert find(frame, "push button", name) is not None, f"no '{name}'"
    press(frame, "Fahrt entfernen")
    wait_for("row removed", lambda: table.nRows == 0)


def check_live(frame, recording):
    # The session takes pitch, gear ratio and cup from "Lösen".
    select_tab(frame, "Lösen")
    set_text(frame, "Steigung", "21")
    set_text(frame, "Untersetzung", "2")
    select_tab(frame, "Live")
    set_text(frame, "Quelle", "file:" + recording)
    press(frame, "Verbinden")

    def value(name):
        """The shown value of the large field `name` (its caption has none)."""
        found = []
        pyatspi.findAllDescendants(frame, lambda node: node.getRoleName() == "label"
                                   and node.name == name and node.description
                                   and node.getState().contains(pyatspi.STATE_SHOWING)
                                   and found.append(node))
        return found[0].description if found else None

    # The recording's first second, read at its own pace: 0 rpm at the mooring.
    wait_for("the first update", lambda: value("Drehzahl") == "0 U/min")
    for name in ("Schlupf", "GPS", "Theorie"):
        assert value(name) is not None, f"no value '{name}'"
    assert value("Status").startswith("Aufzeichnung wird gelesen: file:"), value("Status")
    for name in ("Runs übernehmen", "Sitzung speichern…"):
        assert find(frame, "push button", name) is not None, f"no '{name}'"
    press(frame, "Trennen")
    wait_for("disconnected", lambda: value("Status").startswith("Getrennt\n"))


def check_advise(frame):
    select_tab(frame, "Propeller wählen")
    for name, value in (("Steigung (Zoll)", "19"), ("Untersetzung", "2"),
                        ("Drehzahl bei Vollgas (U/min)", "6400"),
                        ("GPS-Geschwindigkeit (km/h)", "70"),
                        ("Nenndrehzahl von (U/min)", "5000"),
                        ("Nenndrehzahl bis (U/min)", "6000")):
        set_text(frame, name, value)

    def said(name):
        label = find(frame, "label", name)
        return label.description if label else None

    # 19 in at 6400 rpm: 21 in gives 121600 / 21 = 5790.48, nearest to 5750.
    wait_for("the recommendation", lambda: said("Empfehlung") == "Empfohlen: 21 Zoll")
    assert said("Warnung").startswith("Der Motor überdreht"), said("Warnung")
    assert said("Schlupf") == "Gemessener Schlupf: 24.45 %", said("Schlupf")
    table = wait_for("pitch table", lambda: find(frame, "table", "Steigungen")).queryTable()
    assert table.nRows == 9, table.nRows
    assert table.getAccessibleAt(6, 0).name == "21", table.getAccessibleAt(6, 0).name
    assert table.getAccessibleAt(6, 5).name == "empfohlen", table.getAccessibleAt(6, 5).name
    for name in ("Aus Messfahrten", "Aus Live (letzter Run)"):
        assert find(frame, "push button", name) is not None, f"no '{name}'"
    set_text(frame, "Untersetzung", "x")
    wait_for("the reason", lambda: said("Hinweis") == "Untersetzung: keine Zahl")
    wait_for("no table", lambda: table.nRows == 0)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    parser.add_argument("--recording", required=True)
    args = parser.parse_args()
    missing = [tool for tool in ("Xvfb", "openbox", "wmctrl", "xprop", "dbus-daemon")
               if not shutil.which(tool)]
    if missing:
        print(f"SKIPPED: needs {', '.join(missing)}")
        return SKIP

    display = Display()
    bus = subprocess.run(["dbus-daemon", "--session", "--fork", "--print-address=1",
                          "--print-pid=1"], capture_output=True, text=True, check=True)
    address, bus_pid = bus.stdout.split()[:2]
    # The planner remembers its inputs: a settings folder of its own starts it
    # with the defaults, whatever earlier runs on this machine left.
    settings = tempfile.mkdtemp(prefix="velkaro-planner-settings-")
    try:
        display.start_server(1280, 1024)
        display.env.update(DBUS_SESSION_BUS_ADDRESS=address, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1",
                           NO_AT_BRIDGE="0", LC_ALL="C.UTF-8", XDG_CONFIG_HOME=settings)
        os.environ.update(DISPLAY=display.env["DISPLAY"], DBUS_SESSION_BUS_ADDRESS=address)
        global pyatspi
        try:
            import pyatspi  # noqa: F401  (needs the session bus in the environment)
        except ImportError:
            print("SKIPPED: needs python3-pyatspi")
            return SKIP
        display.start_window_manager("openbox")
        display.start(args.program)
        display.window(TITLE)
        desktop = pyatspi.Registry.getDesktop(0)

        def planner_frame():
            for app in desktop:
                if app is None:
                    continue
                for window in app:
                    if window is not None and window.name == TITLE:
                        return window
            return None

        frame = wait_for("the planner over AT-SPI", planner_frame, seconds=30)
        for check in (check_table, check_chart, check_solve, check_runs, check_advise):
            check(frame)
            print(f"ok: {check.__name__}")
        check_live(frame, args.recording)
        print("ok: check_live")
    finally:
        display.stop()
        subprocess.run(["kill", bus_pid], check=False)
        shutil.rmtree(settings, ignore_errors=True)
    return 0


if __name__ == "__main__":
    if os.path.exists(SYSTEM_PYTHON) and os.path.realpath(sys.executable) != os.path.realpath(
            SYSTEM_PYTHON):
        try:
            import pyatspi  # noqa: F401
        except ImportError:
            os.execv(SYSTEM_PYTHON, [SYSTEM_PYTHON] + sys.argv)
    sys.exit(main())
