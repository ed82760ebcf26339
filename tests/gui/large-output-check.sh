#!/usr/bin/env bash
# Converts MEGABYTES of the Ostrival example with the console and with the
# window (output to the pane, written from the expanded output window) on a
# virtual X screen, and compares the two output files byte for byte.
# Usage: tests/gui/large-output-check.sh BUILD-FOLDER MEGABYTES SCRATCH-FOLDER
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$1 megabytes=$2 scratch=$3
mkdir -p "$scratch"
input="$scratch/input.txt"
: > "$input"
line=$(tr -d '\r\n' < "$root/examples/ostrival.txt")
block=$(for _ in $(seq 4096); do printf '%s\r\n' "$line"; done)
while [ "$(stat -c %s "$input")" -lt $((megabytes * 1024 * 1024)) ]; do printf '%s\r\n' "$block" >> "$input"; done
rm -f "$scratch/console.txt" "$scratch/window.txt"
"$build/cli/VeltranaCmd" /T=KEY2UNIDEV /S=OSTRIVAL /S2=NOCOPY /I="$input" /O="$scratch/console.txt" /Q
xvfb-run -a -s "-screen 0 1366x768x24" env QT_QPA_PLATFORM=xcb \
  "$build/tests/gui/gui_large_output" "$input" "$scratch/console.txt" "$scratch/window.txt" "$scratch/expanded.png"
cmp "$scratch/console.txt" "$scratch/window.txt" && echo "cmp: identical"
