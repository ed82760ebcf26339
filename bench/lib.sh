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
