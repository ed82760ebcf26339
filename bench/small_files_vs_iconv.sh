#!/bin/bash
# Times VeltranaCmd on small files, where each run's fixed cost (starting the
# program, building its tables) counts most, against iconv re-encoding the
# same files from UTF-8 (Latin-1 for 8-bit font text) to UTF-16LE.
#
#   bench/small_files_vs_iconv.sh path/to/VeltranaCmd
#
# Two rows for each conversion:
#   documents  200 documents of about 50 KB each (DOCS and KB change that),
#              cut at line ends from the word list of the benchmarks
#              (bench/lib.sh) in the form the type reads; one process per
#              document;
#   one line   the first line of the first document, run LINE_RUNS times
#              (default 20).
# Each round (ROUNDS, default 5) runs the two programs in turn on each file,
# so that a busy machine slows both alike; the figure of a row is the median
# over the rounds of our time, of iconv's and of their ratio. Both write a
# new output file each run (replacing one adds a flush to disk). With `only`
# set, just the rows whose label matches that extended regular expression
# run. Build the program in Release for figures that mean something.
# Targets: one line within 2 times iconv's time; the documents within 1.5
# times for types 1 and 2 and within 2 times for the others.
set -euo pipefail

program=$(realpath "$1")
rounds=${ROUNDS:-5}
docs=${DOCS:-200}
kilobytes=${KB:-50}
line_runs=${LINE_RUNS:-20}
here=$(realpath "$(dirname "$0")")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

# shellcheck source=bench/lib.sh
source "$here/lib.sh"

# The Ostrival word list repeated to the size of all the documents.
word_list > words.txt
while (( $(wc -c < words.txt) < docs * kilobytes * 1024 )); do
  cat words.txt words.txt > doubled.txt
  mv doubled.txt words.txt
done

# Cuts a text into documents of at most the size, at line ends:
# form/doc-000.txt, ... and form/line.txt, its first line.
cut_documents() {
  local form=$1 text=$2
  mkdir -p "$form"
  split -C $(( kilobytes * 1024 )) -d -a 3 --additional-suffix=.txt "$text" "$form/doc-"
  find "$form" -name 'doc-*.txt' | sort | tail -n +$(( docs + 1 )) | xargs -r rm -f
  head -n 1 "$form/doc-000.txt" > "$form/line.txt"
}

text_forms "$program" words.txt words bengali krutidev
mv words.txt words-ostrival.txt
for form in ostrival devanagari bengali krutidev; do
  cut_documents "$form" "words-$form.txt"
done
rm -f ./*.txt

# Microseconds of running a command once, its output a new file out.txt.
elapsed() {
  rm -f out.txt
  local start=${EPOCHREALTIME/./}
  "$@" > /dev/null 2>&1 || [ $? -eq 3 ]
  local end=${EPOCHREALTIME/./}
  echo $(( end - start ))
}

printf '%-50s %-9s %10s %10s %8s %7s\n' "conversion" "files" "ours ms" "iconv ms" "x iconv" "target"

# One row: the files and how often each runs a round; the time of one run
# of each program (the median over the rounds) and their ratio.
compare_files() {
  local label=$1 target=$2 repeats=$3 files=$4 from=$5
  shift 5
  local round file n ours theirs
  : > ours.txt
  : > theirs.txt
  : > ratios.txt
  for (( round = 0; round < rounds; round++ )); do
    ours=0
    theirs=0
    for file in $files; do
      for (( n = 0; n < repeats; n++ )); do
        ours=$(( ours + $(elapsed "$program" "$@" /I="$file" /O=out.txt /Q) ))
        theirs=$(( theirs + $(elapsed iconv -f "$from" -t utf-16le -o out.txt "$file") ))
      done
    done
    local count=$(( $(wc -w <<< "$files") * repeats ))
    echo "$ours $count" | awk '{ print $1 / $2 / 1000 }' >> ours.txt
    echo "$theirs $count" | awk '{ print $1 / $2 / 1000 }' >> theirs.txt
    echo "$ours $theirs" | awk '{ print $1 / $2 }' >> ratios.txt
  done
  printf '%-50s %-9s %10.2f %10.2f %8.2f %7s\n' "$label" "$(wc -w <<< "$files") x $repeats" \
    "$(median $(< ours.txt))" "$(median $(< theirs.txt))" "$(median $(< ratios.txt))" "$target"
}

# The two rows of one conversion of the files of a form.
compare() {
  local label=$1 target=$2 form=$3
  shift 3
  [[ -z ${only:-} || $label =~ $only ]] || return 0
  local from=utf-8
  [ "$form" = krutidev ] && from=latin1
  compare_files "$label, one line" 2 "$line_runs" "$form/line.txt" "$from" "$@"
  compare_files "$label" "$target" 1 "$(find "$form" -name 'doc-*.txt' | sort | tr '\n' ' ')" "$from" "$@"
}

compare "1, Ostrival to Unicode Devanagari" 1.5 ostrival /T=KEY2UNIDEV /S=OSTRIVAL /S2=NOCOPY
compare "1, Bengali to Unicode Devanagari" 1.5 bengali /T=KEY2UNIDEV /S=BENGALI /S2=NOCOPY
compare "2, Unicode Devanagari to Ostrival" 1.5 devanagari /T=UNIDEV2KEY /S=OSTRIVAL /S2=NOCOPY
compare "2, Unicode Devanagari to Bengali" 1.5 devanagari /T=UNIDEV2KEY /S=BENGALI /S2=NOCOPY
compare "3, Kruti Dev 010 to Unicode Devanagari" 2 krutidev /T=REM2UNIDEV /S=KRUTIDEV010
compare "4, Unicode Devanagari to Kruti Dev 010" 2 devanagari /T=UNIDEV2REM /S=KRUTIDEV010
compare "5, Ostrival to IAST" 2 ostrival /T=KEY2UNITRANS /S=IAST /S2=NOCOPY
