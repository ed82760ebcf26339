#!/bin/bash
# Times whole runs of VeltranaCmd for the re-encoding types against iconv doing
# the same re-encoding of the same 20 MB UTF-8 Devanagari text, side by side.
#
#   bench/reencoding_vs_iconv.sh path/to/VeltranaCmd [megabytes] [runs]
#
# Each command runs `runs` times (default 5), the two programs taking turns so
# that a busy machine slows both alike; the best and the median wall time are
# shown, and the ratio of the best times. Both write a new output file each
# run, as conversions_vs_iconv.sh explains. Build the program in Release for
# figures that mean something.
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

runs=${3:-5}

# One wall time in seconds of running the command.
wall_time() {
  local start end
  start=$(date +%s.%N)
  "$@" > /dev/null
  end=$(date +%s.%N)
  echo "$end - $start" | bc
}

# Best and median of the times on standard input, one a line.
best_and_median() {
  sort -n | awk 'NF { t[++n] = $1 } END { printf "%6.3f %6.3f", t[1], t[int((n + 1) / 2)] }'
}

compare() {
  local label=$1 iconv_target=$2
  shift 2
  local ours="" theirs="" n
  for (( n = 0; n < runs; n++ )); do
    rm -f out.txt iconv.txt
    ours+="$(wall_time "$program" "$@" /I=in.txt /O=out.txt /Q)"$'\n'
    theirs+="$(wall_time sh -c "iconv -f UTF-8 -t $iconv_target in.txt > iconv.txt")"$'\n'
  done
  read -r our_best our_median <<< "$(best_and_median <<< "$ours")"
  read -r their_best their_median <<< "$(best_and_median <<< "$theirs")"
  printf '%-44s VeltranaCmd %s s (median %s)   iconv %s s (median %s)   ratio %5.2f\n' "$label" \
    "$our_best" "$our_median" "$their_best" "$their_median" "$(echo "$our_best / $their_best" | bc -l)"
}

echo "best of $runs runs"
compare "type 15, Unicode to unmarked UTF-8" UTF-8 /T=UNIUTF8 /S=FROMUNICODE
compare "type 16, to 16-bit Unicode (UTF-16LE, mark)" UTF-16 /T=UNIANSICONV /S=16BIT
compare "type 16, to 8-bit Unicode (UTF-8, mark)" UTF-8 /T=UNIANSICONV /S=8BIT
