#!/bin/bash
# Times whole runs of VeltranaCmd for the re-encoding types against iconv doing
# the same re-encoding of the same 20 MB UTF-8 Devanagari text, side by side.
#
#   bench/reencoding_vs_iconv.sh path/to/VeltranaCmd [megabytes]
#
# Each command runs three times; the best wall time counts. Build the program
# in Release for figures that mean something.
set -euo pipefail

program=$(realpath "$1")
megabytes=${2:-20}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

# Whole lines of Devanagari with Latin digits and punctuation, LF-terminated.
line='नमस्ते दुनिया। यह एक परीक्षण वाक्य है, जिसमें १२३ अङ्क और 45 digits हैं।'
line_bytes=$(( $(printf '%s\n' "$line" | wc -c) ))
yes "$line" | head -n $(( megabytes * 1000000 / line_bytes )) > in.txt || true
echo "input: $(wc -c < in.txt) bytes of UTF-8, $(wc -l < in.txt) lines"

best_of_three() {
  local best=""
  for _ in 1 2 3; do
    local start end elapsed
    start=$(date +%s.%N)
    "$@" > /dev/null
    end=$(date +%s.%N)
    elapsed=$(echo "$end - $start" | bc)
    if [ -z "$best" ] || [ "$(echo "$elapsed < $best" | bc)" = 1 ]; then best=$elapsed; fi
  done
  echo "$best"
}

compare() {
  local label=$1 iconv_target=$2
  shift 2
  local ours theirs
  ours=$(best_of_three "$program" "$@" /I=in.txt /O=out.txt /Q)
  theirs=$(best_of_three sh -c "iconv -f UTF-8 -t $iconv_target in.txt > iconv.txt")
  printf '%-44s VeltranaCmd %6.3f s   iconv %6.3f s   ratio %5.2f\n' "$label" "$ours" "$theirs" \
    "$(echo "$ours / $theirs" | bc -l)"
}

compare "type 15, Unicode to unmarked UTF-8" UTF-8 /T=UNIUTF8 /S=FROMUNICODE
compare "type 16, to 16-bit Unicode (UTF-16LE, mark)" UTF-16 /T=UNIANSICONV /S=16BIT
compare "type 16, to 8-bit Unicode (UTF-8, mark)" UTF-8 /T=UNIANSICONV /S=8BIT
