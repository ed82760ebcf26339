#!/bin/bash
# How long the window freezes with a large text: runs gui_freezes on a
# virtual X screen of 1366 x 768 with an input of Devanagari lines (the
# example examples/devanagari.txt repeated) of `megabytes` MiB, whose
# conversion to Ostrival is half its size. Prints, for each action,
# the longest time without a repaint, and how soon Stop ends a run pressed
# at times into it. A freeze is judged by the user, not by this script.
#
#   bench/gui_freezes.sh BUILD-FOLDER [megabytes]
#
# Build in Release for figures that mean something; the machine's other
# work shows in them, so run it more than once.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
program=$(realpath "$1/bench/gui_freezes")
megabytes=${2:-90}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
source "$root/bench/lib.sh"

repeat_to_size "$root/examples/devanagari.txt" "$megabytes" > input.txt
echo "input: $(wc -c < input.txt) bytes of UTF-8 Devanagari, $(wc -l < input.txt) lines"
xvfb-run -a -s "-screen 0 1366x768x24" env QT_QPA_PLATFORM=xcb "$program" "$work/input.txt"
