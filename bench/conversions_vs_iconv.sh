#!/bin/bash
# Times whole runs of VeltranaCmd for every built conversion type side by
# side with iconv re-encoding the same input from UTF-8 to UTF-16LE, and sets
# each run's peak memory against the size of its input. Prints one table.
#
#   bench/conversions_vs_iconv.sh path/to/VeltranaCmd [megabytes]
#
# With `only` set in the environment, just the rows whose label matches that
# extended regular expression are run (only='^(3|4),' for the Remington rows).
#
# Two kinds of text, each repeated to at least the given size (default 20 MiB):
#   verse  the Sanskrit verses of examples/ostrival.txt;
#   words  a word list, one short word a line, made of the consonants (nukta
#          letters among them), vowels and modifiers of our Ostrival key table.
# Each text is used in the form a type reads: Ostrival keys, UTF-8
# Devanagari (made by type 1), and Bengali, Kruti Dev 010, IAST, ITRANS and
# Sarvel97 text made from it by the types that write those.
#
# Each command runs BENCH_RUNS times (default 5), each run directly followed
# by iconv's run on the same input, so that a busy machine slows both of a
# pair alike: the ratio of a row is the median of the pairs' ratios, its
# MB/s the median of our runs, and the highest peak memory counts. iconv
# reads the input as UTF-8, or as Latin-1
# where it is 8-bit font text. Both write a new output file each run, as a
# conversion into a new document does: replacing an existing file adds the
# flush to disk that guards its old contents (tens of milliseconds here).
# Build the program in Release for figures that mean something. Targets:
# types 1 and 2 at most 1.5 times iconv's wall time, 12 at most 4 times,
# every other type at most 2 times; peak memory at most 3 times the input.
set -euo pipefail

program=$(realpath "$1")
megabytes=${2:-20}
runs=${BENCH_RUNS:-5}
example=$(realpath "$(dirname "$0")/../examples/ostrival.txt")
# shellcheck source=bench/lib.sh
source "$(dirname "$0")/lib.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

# Makes the inputs of one kind of text from its Ostrival copy (kind.txt):
# kind-ostrival.txt, kind-devanagari.txt, kind-bengali.txt, ... each at least
# the size.
make_inputs() {
  local kind=$1 form
  text_forms "$program" "$kind.txt" "$kind-one" bengali krutidev iast itrans sarvel97
  repeat_to_size "$kind.txt" "$megabytes" > "$kind-ostrival.txt"
  for form in devanagari bengali krutidev iast itrans sarvel97; do
    repeat_to_size "$kind-one-$form.txt" "$megabytes" > "$kind-$form.txt"
  done
}

# One run: its wall time in seconds and its peak resident set size in
# kilobytes.
run_once() {
  local start end rss
  start=$(date +%s.%N)
  /usr/bin/time -v -o time.txt "$@" > /dev/null || [ $? -eq 3 ]  # 3: bad characters reported
  end=$(date +%s.%N)
  rss=$(awk -F': ' '/Maximum resident set size/ { print $2 }' time.txt)
  echo "$(echo "$end - $start" | bc) $rss"
}

printf '%-44s %-18s %8s %8s %8s\n' "type" "input" "MB/s" "x iconv" "x input"

# One row of the table: the type's label, the input file, and the switches
# of the run. Each of our runs is paired with an iconv run straight after
# it; the median of the pairs' ratios counts.
compare() {
  local label=$1 input=$2
  shift 2
  [[ -z ${only:-} || $label =~ $only ]] || return 0
  local size from=utf-8 peak=0 n times=() ratios=()
  size=$(wc -c < "$input")
  iconv -f utf-8 -t utf-16le "$input" > /dev/null 2>&1 || from=latin1
  for (( n = 0; n < runs; n++ )); do
    local ours iconv_run
    rm -f out.txt iconv.txt
    read -r -a ours <<< "$(run_once "$program" "$@" /I="$input" /O=out.txt /Q)"
    read -r -a iconv_run <<< "$(run_once iconv -f "$from" -t utf-16le -o iconv.txt "$input")"
    times+=("${ours[0]}")
    ratios+=("$(echo "${ours[0]} / ${iconv_run[0]}" | bc -l)")
    if [ "${ours[1]}" -gt "$peak" ]; then peak=${ours[1]}; fi
  done
  printf '%-44s %-18s %8.1f %8.2f %8.2f\n' "$label" "${input%.txt}" \
    "$(echo "$size / 1000000 / $(median "${times[@]}")" | bc -l)" "$(median "${ratios[@]}")" \
    "$(echo "$peak * 1024 / $size" | bc -l)"
}

cp "$example" verse.txt
word_list > words.txt
for kind in verse words; do
  make_inputs "$kind"
  compare "1, Ostrival to Unicode Devanagari" $kind-ostrival.txt /T=KEY2UNIDEV /S=OSTRIVAL /S2=NOCOPY
  compare "1, Bengali to Unicode Devanagari" $kind-bengali.txt /T=KEY2UNIDEV /S=BENGALI /S2=NOCOPY
  compare "2, Unicode Devanagari to Ostrival" $kind-devanagari.txt /T=UNIDEV2KEY /S=OSTRIVAL /S2=NOCOPY
  compare "2, Unicode Devanagari to Bengali" $kind-devanagari.txt /T=UNIDEV2KEY /S=BENGALI /S2=NOCOPY
  compare "3, Kruti Dev 010 to Unicode Devanagari" $kind-krutidev.txt /T=REM2UNIDEV /S=KRUTIDEV010
  compare "4, Unicode Devanagari to Kruti Dev 010" $kind-devanagari.txt /T=UNIDEV2REM /S=KRUTIDEV010
  compare "5, Ostrival to IAST" $kind-ostrival.txt /T=KEY2UNITRANS /S=IAST /S2=NOCOPY
  compare "6, IAST to Ostrival" $kind-iast.txt /T=UNITRANS2KEY /S=IAST /S2=NOCOPY
  compare "7, Ostrival to Sarvel97" $kind-ostrival.txt /T=KEY2ENCODE /S=SARVEL97
  compare "8, Sarvel97 to Ostrival" $kind-sarvel97.txt /T=ENCODE2KEY /S=SARVEL97
  compare "9, Ostrival to ITRANS" $kind-ostrival.txt /T=KEY2ASCII /S=ITRANS /S2=NOCOPY
  compare "10, ITRANS to Ostrival" $kind-itrans.txt /T=ASCII2KEY /S=ITRANS /S2=NOCOPY
  compare "12, lines sorted" $kind-devanagari.txt /T=SORTUNIASC /S1=1 /S2=0
  compare "13, syllable count" $kind-devanagari.txt /T=SYLCOUNT /S=DANDAS /S2=NOCOPY
  compare "14, to HTML entity codes" $kind-devanagari.txt /T=ENTITYCODE /S1=TOENTITY /S2=HEXADECIMAL /S3=CHAR
  compare "15, Unicode to unmarked UTF-8" $kind-devanagari.txt /T=UNIUTF8 /S=FROMUNICODE
  compare "16, to 16-bit Unicode" $kind-devanagari.txt /T=UNIANSICONV /S=16BIT
done
