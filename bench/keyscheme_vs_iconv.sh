#!/bin/bash
# Times whole runs of VeltranaCmd for conversion types 1 (Ostrival and
# Bengali to Unicode Devanagari) and 2 (Unicode Devanagari to Ostrival and
# Bengali) side by side with iconv
# re-encoding the same input from UTF-8 to UTF-16LE, and sets each run's peak
# memory against the size of its input.
#
#   bench/keyscheme_vs_iconv.sh path/to/VeltranaCmd [megabytes]
#
# The inputs are the Sanskrit verses of examples/ostrival.txt, repeated to at
# least the given size (default 20 MiB): as Ostrival text for type 1, and as
# UTF-8 Devanagari (converted once by type 1) for type 2, and as Bengali
# (converted once by type 2) for the script path of type 1. Each command runs
# three times; the best wall time and the highest peak memory count. Build
# the program in Release for figures that mean something.
set -euo pipefail

program=$(realpath "$1")
megabytes=${2:-20}
example=$(realpath "$(dirname "$0")/../examples/ostrival.txt")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

# The lines of a CR LF text file repeated whole until they fill the size.
repeat_to_size() {
  local copy=$1 copies
  copies=$(( megabytes * 1048576 / $(wc -c < "$copy") + 1 ))
  yes "$(cat "$copy")" | head -n $(( copies * $(wc -l < "$copy") )) || true
}

"$program" /T=KEY2UNIDEV /S=OSTRIVAL /S2=NOCOPY /I="$example" /O=verses.txt /Q
iconv -f UTF-16 -t UTF-8 verses.txt > verses-utf8.txt
repeat_to_size "$example" > ostrival.txt
repeat_to_size verses-utf8.txt > devanagari.txt
"$program" /T=UNIDEV2KEY /S=BENGALI /S2=NOCOPY /I=verses-utf8.txt /O=verses-bengali.txt /Q
tail -c +4 verses-bengali.txt > verses-bengali-unmarked.txt
repeat_to_size verses-bengali-unmarked.txt > bengali.txt

# Runs a command three times and prints the best wall time in seconds and
# the highest peak resident set size in kilobytes.
measure() {
  local best="" peak=0
  for _ in 1 2 3; do
    local start end elapsed rss
    start=$(date +%s.%N)
    /usr/bin/time -v -o time.txt "$@" > /dev/null
    end=$(date +%s.%N)
    elapsed=$(echo "$end - $start" | bc)
    rss=$(awk -F': ' '/Maximum resident set size/ { print $2 }' time.txt)
    if [ -z "$best" ] || [ "$(echo "$elapsed < $best" | bc)" = 1 ]; then best=$elapsed; fi
    if [ "$rss" -gt "$peak" ]; then peak=$rss; fi
  done
  echo "$best $peak"
}

compare() {
  local label=$1 input=$2
  shift 2
  local size ours theirs
  size=$(wc -c < "$input")
  read -r -a ours <<< "$(measure "$program" "$@" /I="$input" /O=out.txt /Q)"
  read -r -a theirs <<< "$(measure iconv -f utf-8 -t utf-16le -o iconv.txt "$input")"
  printf '%s, %d bytes in\n' "$label" "$size"
  printf '  wall    VeltranaCmd %7.3f s   iconv %7.3f s   ratio %5.2f (target <= 2)\n' \
    "${ours[0]}" "${theirs[0]}" "$(echo "${ours[0]} / ${theirs[0]}" | bc -l)"
  printf '  memory  VeltranaCmd %7.1f MiB iconv %7.1f MiB input x %5.2f (target <= 8)\n' \
    "$(echo "${ours[1]} / 1024" | bc -l)" "$(echo "${theirs[1]} / 1024" | bc -l)" \
    "$(echo "${ours[1]} * 1024 / $size" | bc -l)"
}

compare "type 1, Ostrival to Unicode Devanagari" ostrival.txt /T=KEY2UNIDEV /S=OSTRIVAL /S2=NOCOPY
compare "type 2, Unicode Devanagari to Ostrival" devanagari.txt /T=UNIDEV2KEY /S=OSTRIVAL /S2=NOCOPY
compare "type 2, Unicode Devanagari to Bengali" devanagari.txt /T=UNIDEV2KEY /S=BENGALI /S2=NOCOPY
compare "type 1, Bengali to Unicode Devanagari" bengali.txt /T=KEY2UNIDEV /S=BENGALI /S2=NOCOPY
