#!/bin/bash
# Runs two builds of VeltranaCmd over one corpus of inputs with every built
# conversion type, subcode and copy flag, and compares what they leave byte
# for byte: the output file, the error report (its date line masked), the
# console text and the exit code. Prints each difference and ends with 1
# when there is one.
#
#   tools/compare_binaries.sh old/VeltranaCmd new/VeltranaCmd [pattern]
#
# With a pattern (an extended regular expression), only the sets of switches
# that match it run. JOBS (default 6) sets how many sets run at once.
#
# The corpus: the examples, in Ostrival, Devanagari, Bengali, Kruti Dev,
# IAST, ITRANS and Sarvel97 form (made by the old build); the Devanagari text
# as UTF-8 with and without mark, UTF-16LE and UTF-16BE with marks, with an
# odd byte and with a lone surrogate; malformed UTF-8, noncharacters and
# characters beyond U+FFFF; CR, LF, CR LF and FF mixes; a long line; an RTF
# document; random bytes.
set -euo pipefail

old=$(realpath "$1")
new=$(realpath "$2")
pattern=${3:-.}
examples=$(realpath "$(dirname "$0")/../examples")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/in" "$work/old" "$work/new"
cd "$work/in"

# ---- The corpus ---------------------------------------------------------------

cp "$examples/ostrival.txt" ostrival.txt
cp "$examples/devanagari.txt" devanagari-plain.txt
"$old" /T=KEY2UNIDEV /S=OSTRIVAL /S2=NOCOPY /I=ostrival.txt /O=verse16.txt /Q
iconv -f UTF-16 -t UTF-8 verse16.txt > verse8.txt
printf '\xEF\xBB\xBF' | cat - verse8.txt > verse8-mark.txt
iconv -f UTF-8 -t UTF-16BE verse8.txt | cat <(printf '\xFE\xFF') - > verse16be.txt
{ cat verse16.txt; printf 'A'; } > verse16-odd.txt
{ cat verse16.txt; printf '\x00\xD8\x15\x09\x0D\x00\x0A\x00'; } > verse16-surrogate.txt
for form in "UNIDEV2KEY BENGALI" "UNIDEV2KEY ISCII" "UNIDEV2KEY WX" "UNIDEV2REM KRUTIDEV010" "UNIDEV2REM AGRA"; do
  set -- $form
  "$old" /T="$1" /S="$2" /S2=COPY /I=verse8.txt /O="form-$2.txt" /Q || true
done
"$old" /T=KEY2UNITRANS /S=IAST /S2=NOCOPY /I=ostrival.txt /O=form-IAST.txt /Q || true
"$old" /T=KEY2ASCII /S=ITRANS /S2=NOCOPY /I=ostrival.txt /O=form-ITRANS.txt /Q || true
"$old" /T=KEY2ENCODE /S=SARVEL97 /I=ostrival.txt /O=form-SARVEL97.txt /Q || true
"$old" /T=KEY2ENCODE /S=SANSKRIT99 /I=form-ITRANS.txt /O=form-SANSKRIT99.txt /Q || true
printf 'क\xC3(ख\r\nग\xE0\xA4\r\n' > malformed8.txt
printf 'क़ ख़ ग़ ज़ ड़ ढ़ फ़ य़\xEF\xBF\xBF\xF0\x9F\x98\x80 क\xE0\xA5\x8D\r\nॐ ऽ॥ १२३\r\n' > mixed8.txt
printf 'ka\rkha\nga\r\nGa\x0Cca\n\r\n\rcha\r\r\n' > breaks.txt
printf 'क\rख\nग\r\nघ\x0Cच\n\r\n\rछ\r\r\nज' > breaks8.txt
printf 'कमल\rनमक\n' | iconv -f UTF-8 -t UTF-16LE | cat <(printf '\xFF\xFE') - > breaks16.txt
for _ in $(seq 3000); do printf 'dharmakSetre kurukSetre samavetA yuyutsavaH %%& '; done > longline.txt
printf '{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 ka\\u2325?\\par kha \\u2384? {\\b ga}\\par}' > doc.rtf
head -c 6000 /dev/urandom > random.txt
head -c 3000 /dev/urandom | tr '\000-\010' 'a-i' > random-noctl.txt
printf 'a\xE9b\x93c\x81d\r\n' > ansi.txt
cd "$work"

# ---- The runs -----------------------------------------------------------------

# The switches of every built type with every subcode and copy flag.
runs() {
  local key rem rom char sch
  for key in OSTRIVAL OSTRIVALHINDI WX INSCRIPT PHONETIC ISCII BENGALI GURMUKHI GUJARATI ORIYA TAMIL GRANTHA \
             TELUGU KANNADA MALAYALAM SINHALA THAI TIBETAN MYANMAR KHMER BALINESE; do
    for copy in COPY NOCOPY; do
      echo "/T=KEY2UNIDEV /S=$key /S2=$copy"
      echo "/T=UNIDEV2KEY /S=$key /S2=$copy"
    done
  done
  for rem in DEVLYS010 KRUTIDEV010 KRUTIDEV040 KRUTIDEV055 KRUTIDEV060 KRUTIDEV070 KRUTIDEV080 KRUTIDEV090 \
             KRUTIDEV100 KRUTIDEV120 KRUTIDEV130 KRISHNA AGRA; do
    echo "/T=REM2UNIDEV /S=$rem"
    echo "/T=UNIDEV2REM /S=$rem"
  done
  for copy in COPY NOCOPY; do
    for rom in IAST IASTCYR KOLKATA HUNTER IRPT; do echo "/T=KEY2UNITRANS /S=$rom /S2=$copy"; done
    for rom in IAST IASTCYR KOLKATA; do echo "/T=UNITRANS2KEY /S=$rom /S2=$copy"; done
    for sch in ITRANS HARVARD VELTHUIS SLP1; do
      echo "/T=KEY2ASCII /S=$sch /S2=$copy"
      echo "/T=ASCII2KEY /S=$sch /S2=$copy"
    done
    for sch in DANDAS NUMERALS LINEBREAKS; do echo "/T=SYLCOUNT /S=$sch /S2=$copy"; done
  done
  for char in SARVEL97 SARVELTRANS97 SANSKRIT99 PALLADIO SANSKRIT98 TRANSLIT98; do
    echo "/T=KEY2ENCODE /S=$char"
    echo "/T=ENCODE2KEY /S=$char"
  done
  echo "/T=UNIUTF8 /S=FROMUNICODE"
  echo "/T=UNIUTF8 /S=TOUNICODE"
  for sch in ANSI 8BIT 16BIT; do echo "/T=UNIANSICONV /S=$sch"; done
  for sch in UTF8 UTF16LE UTF16BE; do
    echo "/T=UNICODEMARK /S=ADD /S2=$sch"
    echo "/T=UNICODEMARK /S=REMOVE /S2=$sch"
  done
  echo "/T=UNICODEQUERY"
}

# One run of one build in its own folder: the output and error file named
# by the kind (txt or rtf), the console text and the exit code.
run_one() {
  local build=$1 dir=$2 input=$3 kind=$4
  shift 4
  mkdir -p "$dir"
  cd "$dir"
  local code=0
  "$build" "$@" /I="$work/in/$input" /E="err.$kind" /O="out.$kind" > console.txt 2>&1 || code=$?
  echo "$code" > exit.txt
  # The start lines of the report and of the Unicode query hold the date
  # and time of the run.
  for file in "err.$kind" "out.$kind"; do
    if [ -f "$file" ]; then sed -i -E 's/(Conversion|Scan|Query) started .*/\1 started (date)/' "$file"; fi
  done
}

# Both builds with one set of switches over every input, the RTF forms of
# the files on a few inputs only; prints each difference.
compare_switches() {
  local switches=$1 id input kind
  id=$(echo "$switches" | tr -c 'A-Za-z0-9\n' '_')
  for input in $(ls "$work/in"); do
    for kind in txt rtf; do
      if [ "$kind" = rtf ] && [[ "$input" != ostrival.txt && "$input" != verse8.txt && "$input" != mixed8.txt ]]; then
        continue
      fi
      local case="$id-$input-$kind"
      # shellcheck disable=SC2086
      run_one "$old" "$work/old/$case" "$input" "$kind" $switches
      # shellcheck disable=SC2086
      run_one "$new" "$work/new/$case" "$input" "$kind" $switches
      if diff -r -q "$work/old/$case" "$work/new/$case" > /dev/null; then
        rm -rf "${work:?}/old/$case" "${work:?}/new/$case"
      else
        echo "DIFFERENT: $switches /I=$input ($kind)"
        diff -r -q "$work/old/$case" "$work/new/$case" || true
      fi
      echo "$case" >> "$work/compared.txt"
    done
  done
}

export old new work
export -f run_one compare_switches
runs | grep -E -- "$pattern" | xargs -P "${JOBS:-6}" -I{} bash -c 'compare_switches "$1"' _ {}

differences=$(find "$work/old" -mindepth 1 -maxdepth 1 | wc -l)
echo "$(wc -l < "$work/compared.txt") runs compared, $differences different"
[ "$differences" -eq 0 ]
