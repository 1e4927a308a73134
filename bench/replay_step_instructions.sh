#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Instructions that a replay step choosing "Neu berechnen" costs beyond an
# empty step, counted with callgrind (machine load does not move the count):
# (2,000 such steps less 2,000 empty ones) less (1,000 less 1,000), over 1,000,
# so that the program's start and end cancel out.
#   bench/replay_step_instructions.sh [VELKARO-CLI] [TYPED]
# Without TYPED the steps are {"menu": "Neu berechnen"} and {}, on the
# program's start values; with TYPED (a JSON object of field texts, typed
# in every step) {"type": TYPED, "menu": "Neu berechnen"} and {"type": TYPED}.
set -euo pipefail
cli=${1:-build/cli/velkaro-cli}
if [ -n "${2:-}" ]; then
  step="{\"type\": $2, \"menu\": \"Neu berechnen\"}"
  empty="{\"type\": $2}"
else
  step='{"menu": "Neu berechnen"}'
  empty='{}'
fi
count() { # LINE N: instructions of a replay of N times LINE
  for ((i = 0; i < $2; ++i)); do printf '%s\n' "$1"; done |
    valgrind --tool=callgrind --callgrind-out-file=/dev/null "$cli" replay 2>&1 >/dev/null |
    awk '/Collected/ {print $4}'
}
a=$(count "$step" 2000)
b=$(count "$empty" 2000)
c=$(count "$step" 1000)
d=$(count "$empty" 1000)
echo "instructions per step: $(( ((a - b) - (c - d)) / 1000 ))"
