#!/bin/bash
# Times whole runs of VeltranaCmd on the shape of input that is hardest for
# it: one line without a break, full of characters the type cannot convert,
# for every conversion type and every family of subtypes, with an error file
# (/E) and without; and, for the cores that gather syllables, one syllable
# that never ends (a run of half forms or consonants, or bad bytes that join
# a cluster with a reph that goes before it). Prints one table; growth with
# the size shows as ratios.
#
#   bench/hostile_shapes.sh path/to/VeltranaCmd [small MB] [large MB]
#
# Sizes default to 1 and 10 MiB. Each command runs HOSTILE_RUNS times
# (default 3) and its median wall time counts, and the highest peak memory;
# a run longer than HOSTILE_LIMIT seconds (default 300) is stopped and its
# row shows "timeout". With `only` set, just the rows whose label matches
# that extended regular expression run.
#
# Columns, per row and per way of reporting (/E or none):
#   clean    seconds per MB on clean text of the large size (the examples'
#            verses, in the form the type reads, in ordinary lines);
#   small    seconds per MB on the hostile line of the small size;
#   large    seconds per MB on the hostile line of the large size;
#   growth   the large run's time over the small run's (linear: the ratio of
#            the sizes, 10; target at most 12);
#   x clean  the large hostile run's time over the clean run's (target at
#            most 5);
#   peak     the large hostile run's peak memory over its input's size
#            (target: 3 times the input, plus the report's 4 MB cap).
# Build the program in Release for figures that mean something.
set -euo pipefail

program=$(realpath "$1")
small=${2:-1}
large=${3:-10}
runs=${HOSTILE_RUNS:-3}
limit=${HOSTILE_LIMIT:-300}
example=$(realpath "$(dirname "$0")/../examples/ostrival.txt")
# shellcheck source=bench/lib.sh
source "$(dirname "$0")/lib.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

# `unit` (printf notation) repeated, without a line break, to `megabytes`.
hostile_line() {
  local unit=$1 megabytes=$2
  printf "$unit" > unit.tmp
  repeat_copies unit.tmp $(( megabytes * 1048576 / $(wc -c < unit.tmp) ))
  rm -f unit.tmp
}

# The clean texts: the verses in Ostrival keys and in each form a type reads,
# made by the types that write those forms.
make_clean() {
  cp "$example" ostrival-one.txt
  "$program" /T=KEY2UNIDEV /S=OSTRIVAL /S2=NOCOPY /I=ostrival-one.txt /O=u16.txt /Q || true
  unmarked u16.txt > devanagari-one.txt
  local form
  while read -r form switches; do
    # shellcheck disable=SC2086
    "$program" $switches /I=devanagari-one.txt /O="$form-raw.txt" /Q || true
    unmarked "$form-raw.txt" > "$form-one.txt"
  done <<'EOF'
bengali /T=UNIDEV2KEY /S=BENGALI /S2=NOCOPY
thai /T=UNIDEV2KEY /S=THAI /S2=NOCOPY
tibetan /T=UNIDEV2KEY /S=TIBETAN /S2=NOCOPY
iscii /T=UNIDEV2KEY /S=ISCII /S2=NOCOPY
krutidev /T=UNIDEV2REM /S=KRUTIDEV010
EOF
  while read -r form switches; do
    # shellcheck disable=SC2086
    "$program" $switches /I=ostrival-one.txt /O="$form-raw.txt" /Q || true
    unmarked "$form-raw.txt" > "$form-one.txt"
  done <<'EOF'
iast /T=KEY2UNITRANS /S=IAST /S2=NOCOPY
sarvel97 /T=KEY2ENCODE /S=SARVEL97
itrans /T=KEY2ASCII /S=ITRANS /S2=NOCOPY
entities /T=ENTITYCODE /S1=TOENTITY /S2=HEXADECIMAL /S3=CHAR
EOF
  # A custom conversion that takes U+0995 for invalid.
  printf '[INVALID]\r\n\xe0\xa6\x95\r\n' > control.txt
  for form in ostrival devanagari bengali thai tibetan iscii krutidev iast sarvel97 itrans entities; do
    repeat_to_size "$form-one.txt" "$large" > "clean-$form.txt"
  done
}

# One run: its wall time in seconds and its peak resident set size in
# kilobytes; "timeout" past the limit.
run_once() {
  local start end code=0
  start=$(date +%s.%N)
  timeout "$limit" /usr/bin/time -f '%M' -o time.txt "$@" > /dev/null 2>&1 || code=$?
  end=$(date +%s.%N)
  if [ "$code" -eq 124 ]; then echo "timeout 0"; return; fi
  echo "$(echo "$end - $start" | bc) $(tail -n 1 time.txt)"
}

# The median wall time and the highest peak of `runs` runs of one command.
measure() {
  local times=() peak=0 n result
  for (( n = 0; n < runs; n++ )); do
    rm -f out.txt err.txt
    read -r -a result <<< "$(run_once "$@")"
    if [ "${result[0]}" = timeout ]; then echo "timeout 0"; return; fi
    times+=("${result[0]}")
    if [ "${result[1]}" -gt "$peak" ]; then peak=${result[1]}; fi
  done
  echo "$(median "${times[@]}") $peak"
}

ratio() { if [ "$1" = timeout ] || [ "$2" = timeout ]; then echo "-"; else printf '%.2f' "$(echo "$1 / $2" | bc -l)"; fi; }
per_mb() { if [ "$1" = timeout ]; then echo timeout; else printf '%.3f' "$(echo "$1 / $2" | bc -l)"; fi; }

printf '%-46s %-3s %8s %8s %8s %7s %8s %6s\n' "type (hostile unit)" "/E" "clean" "small" "large" "growth" "x clean" "peak"

# One row: its label, the clean form it reads, the hostile unit (printf
# notation) and the switches of the run.
row() {
  local label=$1 form=$2 unit=$3
  shift 3
  [[ -z ${only:-} || $label =~ $only ]] || return 0
  hostile_line "$unit" "$small" > small.txt
  hostile_line "$unit" "$large" > large.txt
  local size report clean bad1 bad10 peak
  size=$(wc -c < large.txt)
  for report in yes no; do
    local errfile=()
    [ "$report" = yes ] && errfile=(/E=err.txt)
    read -r -a clean <<< "$(measure "$program" "$@" /I="clean-$form.txt" "${errfile[@]}" /O=out.txt /Q)"
    read -r -a bad1 <<< "$(measure "$program" "$@" /I=small.txt "${errfile[@]}" /O=out.txt /Q)"
    read -r -a bad10 <<< "$(measure "$program" "$@" /I=large.txt "${errfile[@]}" /O=out.txt /Q)"
    peak=$(if [ "${bad10[0]}" = timeout ]; then echo "-"; else printf '%.2f' "$(echo "${bad10[1]} * 1024 / $size" | bc -l)"; fi)
    printf '%-46s %-3s %8s %8s %8s %7s %8s %6s\n' "$label" "$report" \
      "$(per_mb "${clean[0]}" "$large")" "$(per_mb "${bad1[0]}" "$small")" "$(per_mb "${bad10[0]}" "$large")" \
      "$(ratio "${bad10[0]}" "${bad1[0]}")" "$(ratio "${bad10[0]}" "${clean[0]}")" "$peak"
  done
}

make_clean

DEV_NUKTA='\xe0\xa4\xb4'      # U+0934, a letter most scripts lack
BENGALI_KA='\xe0\xa6\x95'     # U+0995, no key of a Devanagari reader
ALL_OTHER='\xe2\x82\xac'      # U+20AC, in no table but the ANSI code page's

row "1, Ostrival to Devanagari (bad byte)" ostrival '\xa4' /T=KEY2UNIDEV /S=OSTRIVAL /S2=NOCOPY
row "1, ISCII to Devanagari (bad byte)" iscii '\xff' /T=KEY2UNIDEV /S=ISCII /S2=NOCOPY
row "1, Bengali to Devanagari (U+20AC)" bengali "$ALL_OTHER" /T=KEY2UNIDEV /S=BENGALI /S2=NOCOPY
row "1, Thai to Devanagari (U+20AC)" thai "$ALL_OTHER" /T=KEY2UNIDEV /S=THAI /S2=NOCOPY
row "1, Tibetan to Devanagari (U+20AC)" tibetan "$ALL_OTHER" /T=KEY2UNIDEV /S=TIBETAN /S2=NOCOPY
row "2, Devanagari to Ostrival (U+0995)" devanagari "$BENGALI_KA" /T=UNIDEV2KEY /S=OSTRIVAL /S2=NOCOPY
row "2, Devanagari to ISCII (U+0995)" devanagari "$BENGALI_KA" /T=UNIDEV2KEY /S=ISCII /S2=NOCOPY
row "2, Devanagari to Bengali (U+0934)" devanagari "$DEV_NUKTA" /T=UNIDEV2KEY /S=BENGALI /S2=NOCOPY
row "2, Devanagari to Thai (U+0934)" devanagari "$DEV_NUKTA" /T=UNIDEV2KEY /S=THAI /S2=NOCOPY
row "2, Devanagari to Tibetan (U+0995)" devanagari "$BENGALI_KA" /T=UNIDEV2KEY /S=TIBETAN /S2=NOCOPY
row "3, Kruti Dev 010 to Devanagari (bad byte)" krutidev '\x81' /T=REM2UNIDEV /S=KRUTIDEV010
row "3, Kruti Dev 010 to Devanagari (half forms)" krutidev 'd~' /T=REM2UNIDEV /S=KRUTIDEV010
row "3, Kruti Dev 010 to Devanagari (bad byte, reph)" krutidev '\x81Z' /T=REM2UNIDEV /S=KRUTIDEV010
row "4, Devanagari to Kruti Dev 010 (U+0995)" devanagari "$BENGALI_KA" /T=UNIDEV2REM /S=KRUTIDEV010
row "5, Ostrival to IAST (bad byte)" ostrival '\xa4' /T=KEY2UNITRANS /S=IAST /S2=NOCOPY
row "6, IAST to Ostrival (U+0995)" iast "$BENGALI_KA" /T=UNITRANS2KEY /S=IAST /S2=NOCOPY
row "7, Ostrival to Sarvel97 (bad byte)" ostrival '\xa4' /T=KEY2ENCODE /S=SARVEL97
row "7, Ostrival to Sarvel97 (consonants)" ostrival 'k' /T=KEY2ENCODE /S=SARVEL97
row "8, Sarvel97 to Ostrival (bad byte)" sarvel97 '\x80' /T=ENCODE2KEY /S=SARVEL97
row "8, Sarvel97 to Ostrival (half consonants)" sarvel97 'K' /T=ENCODE2KEY /S=SARVEL97
row "9, Ostrival to ITRANS (bad byte)" ostrival '\xa4' /T=KEY2ASCII /S=ITRANS /S2=NOCOPY
row "9, Ostrival to SLP1 (bad byte)" ostrival '\xa4' /T=KEY2ASCII /S=SLP1 /S2=NOCOPY
row "10, ITRANS to Ostrival (bad byte)" itrans '\xa4' /T=ASCII2KEY /S=ITRANS /S2=NOCOPY
row "11, custom conversion (U+0995)" devanagari "$BENGALI_KA" /T=CUSTCONV /S=control.txt
row "12, lines sorted (U+0995)" devanagari "$BENGALI_KA" /T=SORTUNIASC /S1=1 /S2=0
row "13, syllable count (U+0995)" devanagari "$BENGALI_KA" /T=SYLCOUNT /S=DANDAS /S2=NOCOPY
row "14, to HTML entity codes (U+0995)" devanagari "$BENGALI_KA" /T=ENTITYCODE /S1=TOENTITY /S2=HEXADECIMAL /S3=CHAR
row "14, from HTML entity codes (bad entity)" entities '&#xZZ;' /T=ENTITYCODE /S1=FROMENTITY /S2=HEXADECIMAL /S3=CHAR
row "15, unmarked UTF-8 to Unicode (bad byte)" devanagari '\xa4' /T=UNIUTF8 /S=TOUNICODE
row "16, Unicode to ANSI (U+0995)" devanagari "$BENGALI_KA" /T=UNIANSICONV /S=ANSI
row "16, to 16-bit Unicode (bad byte)" devanagari '\xa4' /T=UNIANSICONV /S=16BIT
row "17, Unicode file mark added (bad byte)" devanagari '\xa4' /T=UNICODEMARK /S1=ADD /S2=UTF8
row "18, Unicode query (U+0995)" devanagari "$BENGALI_KA" /T=UNICODEQUERY
