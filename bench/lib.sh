# Pieces shared by the benchmark scripts, which source this file.

# The file `copy` repeated `copies` times: doubled until it holds enough,
# then cut after the last whole copy.
repeat_copies() {
  local copy=$1 copies=$2 size
  size=$(wc -c < "$copy")
  cp "$copy" repeated.tmp
  while (( $(wc -c < repeated.tmp) < copies * size )); do
    cat repeated.tmp repeated.tmp > doubled.tmp
    mv doubled.tmp repeated.tmp
  done
  head -c $(( copies * size )) repeated.tmp
  rm -f repeated.tmp
}

# The lines of a text file repeated whole until they fill `megabytes` MiB.
repeat_to_size() {
  local copy=$1 megabytes=$2
  repeat_copies "$copy" $(( megabytes * 1048576 / $(wc -c < "$copy") + 1 ))
}

# The text of a file without its byte order mark: UTF-16 as UTF-8, so that
# the shell can repeat it.
unmarked() {
  case "$(head -c 3 "$1" | od -An -tx1 | tr -d ' \n')" in
    efbbbf) tail -c +4 "$1" ;;
    fffe* | feff*) iconv -f UTF-16 -t UTF-8 "$1" ;;
    *) cat "$1" ;;
  esac
}

# The median of the numbers given, one an argument.
median() {
  printf '%s\n' "$@" | sort -g | awk '{ value[NR] = $1 } END { print NR % 2 ? value[(NR + 1) / 2] : (value[NR / 2] + value[NR / 2 + 1]) / 2 }'
}

# A word list in Ostrival keys: 40000 words of one to four syllables, each a
# consonant (one in four a nukta letter) with a vowel, a few with a
# modifier, one word a line, CR LF, in a fixed order.
word_list() {
  awk 'BEGIN {
    plains = split("k kh g gh c ch j jh T Th D Dh N t th d dh n p ph b bh m y r l v f S s h", plain, " ")
    nuktas = split("k* kh* g* j* D* Dh* ph* y*", nukta, " ")
    vowels = split("a a a A i I u U e ai o au q", vowel, " ")
    modifiers = split("M H", modifier, " ")
    srand(19)
    for (w = 0; w < 40000; w++) {
      word = ""
      syllables = 1 + int(rand() * 4)
      for (n = 0; n < syllables; n++) {
        word = word (rand() < 0.25 ? nukta[1 + int(rand() * nuktas)] : plain[1 + int(rand() * plains)])
        word = word vowel[1 + int(rand() * vowels)]
      }
      if (rand() < 0.1) word = word modifier[1 + int(rand() * modifiers)]
      printf "%s\r\n", word
    }
  }'
}

# The text of an Ostrival file in the forms that the conversions read, made
# by the program under test and written without mark as NAME-FORM.txt:
# devanagari (UTF-8, by type 1) always, and each form asked for: bengali
# and krutidev (Kruti Dev 010) from the Devanagari text by types 2 and 4;
# iast, itrans and sarvel97 from the Ostrival text by types 5, 9 and 7.
# A run ends with 3 where the text holds characters the target cannot show;
# those are reported, and the rest is written.
#
#   text_forms path/to/VeltranaCmd ostrival.txt NAME [FORM...]
text_forms() {
  local program=$1 copy=$2 name=$3 form
  shift 3
  converted_form "$program" "$name" devanagari "$copy" /T=KEY2UNIDEV /S=OSTRIVAL /S2=NOCOPY
  for form in "$@"; do
    case "$form" in
      bengali) converted_form "$program" "$name" bengali "$name-devanagari.txt" /T=UNIDEV2KEY /S=BENGALI /S2=NOCOPY ;;
      krutidev) converted_form "$program" "$name" krutidev "$name-devanagari.txt" /T=UNIDEV2REM /S=KRUTIDEV010 ;;
      iast) converted_form "$program" "$name" iast "$copy" /T=KEY2UNITRANS /S=IAST /S2=NOCOPY ;;
      itrans) converted_form "$program" "$name" itrans "$copy" /T=KEY2ASCII /S=ITRANS /S2=NOCOPY ;;
      sarvel97) converted_form "$program" "$name" sarvel97 "$copy" /T=KEY2ENCODE /S=SARVEL97 ;;
      *) echo "text_forms: no form $form" >&2; return 2 ;;
    esac
  done
}

# One form of text_forms: the input converted with the switches, unmarked.
converted_form() {
  local program=$1 name=$2 form=$3 input=$4
  shift 4
  "$program" "$@" /I="$input" /O="$name-$form-marked.txt" /Q || [ $? -eq 3 ]
  unmarked "$name-$form-marked.txt" > "$name-$form.txt"
  rm -f "$name-$form-marked.txt"
}
