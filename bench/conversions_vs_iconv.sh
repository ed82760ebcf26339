#!/bin/bash
# Times whole runs of VeltranaCmd side by side with iconv re-encoding the
# same input from UTF-8 to UTF-16LE, and sets each run's peak memory against
# the size of its input: conversion types 1 and 2 (Ostrival and Bengali),
# 3 and 4 (Kruti Dev 010), 5 (IAST), 7 (Sarvel97), 9 (ITRANS), 12 (line
# sorting) and 14 (to HTML entity codes, hexadecimal with names).
#
#   bench/conversions_vs_iconv.sh path/to/VeltranaCmd [megabytes]
#
# The inputs are the Sanskrit verses of examples/ostrival.txt, repeated to at
# least the given size (default 20 MiB): as Ostrival text for types 1, 5, 7
# and 9, as UTF-8 Devanagari (converted once by type 1) for types 2, 4 and 14, and as
# Bengali and Kruti Dev text (converted once by types 2 and 4) for the way
# back, and for type 12 as the Devanagari verses followed by their IAST
# romanization (type 5), all lines sorted. Each command runs three times;
# the best wall time and the highest peak memory count. The targets are 2
# times iconv's wall time and 3 times the input's size in memory, 4 and 4
# for type 12, which sorts. Build the program in Release for figures that
# mean something.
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
"$program" /T=UNIDEV2REM /S=KRUTIDEV010 /I=verses-utf8.txt /O=verses-krutidev.txt /Q || true
repeat_to_size verses-krutidev.txt > krutidev.txt
"$program" /T=KEY2UNITRANS /S=IAST /S2=NOCOPY /I="$example" /O=verses-iast.txt /Q
{ cat verses-utf8.txt; iconv -f UTF-16 -t UTF-8 verses-iast.txt; } > verses-lines.txt
repeat_to_size verses-lines.txt > lines.txt

# Runs a command three times and prints the best wall time in seconds and
# the highest peak resident set size in kilobytes.
measure() {
  local best="" peak=0
  for _ in 1 2 3; do
    local start end elapsed rss
    start=$(date +%s.%N)
    /usr/bin/time -v -o time.txt "$@" > /dev/null || [ $? -eq 3 ]  # 3: bad characters reported
    end=$(date +%s.%N)
    elapsed=$(echo "$end - $start" | bc)
    rss=$(awk -F': ' '/Maximum resident set size/ { print $2 }' time.txt)
    if [ -z "$best" ] || [ "$(echo "$elapsed < $best" | bc)" = 1 ]; then best=$elapsed; fi
    if [ "$rss" -gt "$peak" ]; then peak=$rss; fi
  done
  echo "$best $peak"
}

# iconv reads the input as UTF-8, or as Latin-1 where it is 8-bit font text.
# wall_target and memory_target, set for one call, replace the usual targets.
compare() {
  local label=$1 input=$2
  shift 2
  local size ours theirs from=utf-8
  size=$(wc -c < "$input")
  iconv -f utf-8 -t utf-16le "$input" > /dev/null 2>&1 || from=latin1
  read -r -a ours <<< "$(measure "$program" "$@" /I="$input" /O=out.txt /Q)"
  read -r -a theirs <<< "$(measure iconv -f "$from" -t utf-16le -o iconv.txt "$input")"
  printf '%s, %d bytes in\n' "$label" "$size"
  printf '  wall    VeltranaCmd %7.3f s   iconv %7.3f s   ratio %5.2f (target <= %s)\n' \
    "${ours[0]}" "${theirs[0]}" "$(echo "${ours[0]} / ${theirs[0]}" | bc -l)" "${wall_target:-2}"
  printf '  memory  VeltranaCmd %7.1f MiB iconv %7.1f MiB input x %5.2f (target <= %s)\n' \
    "$(echo "${ours[1]} / 1024" | bc -l)" "$(echo "${theirs[1]} / 1024" | bc -l)" \
    "$(echo "${ours[1]} * 1024 / $size" | bc -l)" "${memory_target:-3}"
}

compare "type 1, Ostrival to Unicode Devanagari" ostrival.txt /T=KEY2UNIDEV /S=OSTRIVAL /S2=NOCOPY
compare "type 2, Unicode Devanagari to Ostrival" devanagari.txt /T=UNIDEV2KEY /S=OSTRIVAL /S2=NOCOPY
compare "type 2, Unicode Devanagari to Bengali" devanagari.txt /T=UNIDEV2KEY /S=BENGALI /S2=NOCOPY
compare "type 1, Bengali to Unicode Devanagari" bengali.txt /T=KEY2UNIDEV /S=BENGALI /S2=NOCOPY
compare "type 4, Unicode Devanagari to Kruti Dev 010" devanagari.txt /T=UNIDEV2REM /S=KRUTIDEV010
compare "type 3, Kruti Dev 010 to Unicode Devanagari" krutidev.txt /T=REM2UNIDEV /S=KRUTIDEV010
compare "type 5, Ostrival to IAST" ostrival.txt /T=KEY2UNITRANS /S=IAST /S2=NOCOPY
compare "type 9, Ostrival to ITRANS" ostrival.txt /T=KEY2ASCII /S=ITRANS /S2=NOCOPY
compare "type 7, Ostrival to Sarvel97" ostrival.txt /T=KEY2ENCODE /S=SARVEL97
wall_target=4 memory_target=4 compare "type 12, Devanagari and IAST lines sorted" lines.txt /T=SORTUNIASC /S1=1 /S2=0
# Every Devanagari letter becomes an eight-byte reference ("&#x0915;"): the
# output alone is some 2.5 times the input.
memory_target=4 compare "type 14, Unicode Devanagari to HTML entity codes" devanagari.txt \
  /T=ENTITYCODE /S1=TOENTITY /S2=HEXADECIMAL /S3=CHAR
