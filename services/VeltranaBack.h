// Shared small services: whole-file access relative to the default folder,
// path parsing, splitting and joining texts, list edits, and the date and
// hexadecimal texts of the reports.
//
// Paths use "/" as the folder separator. A bare file name (one without "/")
// is resolved in the default folder Sys::cDefFolder.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <concepts>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>

#include "Sys.h"
#include "Tessaron.h"

namespace veltrana {

constexpr char kPathSep = '/';

// ---- Text primitives ------------------------------------------------------

// True when the text holds nothing but blanks, TABs, CR and LF.
bool IsBlankText(std::string_view text);
// Drops trailing blanks, then leading blanks, TABs, LFs and CRs.
std::string TrimItem(std::string_view text);
// The text with the ASCII letters a-z upper-cased.
std::string UpperCase(std::string_view text);
// A caption as labels and messages show it: without its accelerator marks.
std::string LessAmpersand(std::string_view caption);
// The numeric value of a text: the number its leading digits spell after
// leading blanks and a sign, without its fraction; 0 when there are none.
int NumericValue(std::string_view text);

// ---- File functions -------------------------------------------------------
// An empty name (blank text) gives false (FILEREAD: the empty text) without
// touching the file system or cDefFolder. With lSetDef, a name that holds a
// folder sets cDefFolder to that folder (PATHPARSE element 3) first.

// True when the name is an existing regular file.
bool ISFILE(std::string_view name, Sys& oSys, bool lSetDef = false);
// The whole file less one trailing 0x1A (kept after a UTF-16 byte order
// mark); the empty text when the file is empty, missing, unreadable, not a
// regular file or larger than maxBytes.
std::string FILEREAD(std::string_view name, Sys& oSys, bool lSetDef = false,
                     size_t maxBytes = std::numeric_limits<size_t>::max());
// Replaces the whole file with the text, through a temporary file in the
// same folder renamed over the target (a symbolic link is followed and
// kept); true only when every step succeeded, else false with errno telling
// why. A read-only file, a folder or a device is never replaced (EACCES,
// EISDIR, EINVAL). The replacing file keeps the replaced one's permissions,
// and its owner where permitted.
bool FILEWRITE(std::string_view name, std::string_view text, Sys& oSys, bool lSetDef = false);
// The same with the file made of the prefix followed by the body, so that a
// short head (a byte order mark) needs no copy of a long body.
bool FILEWRITE(std::string_view name, std::string_view prefix, std::string_view body, Sys& oSys, bool lSetDef = false);
// A file written piece by piece that replaces the named file (resolved as
// FILEWRITE resolves it, symbolic links followed) only when committed: the
// pieces go to a temporary file beside it that has no name until Commit
// renames it over the target (where the file system has no unnamed files, a
// hidden one of its own, which SIGHUP, SIGINT, SIGQUIT and SIGTERM remove
// with every other still being written, unless the process ignores them),
// so that a failed, abandoned or interrupted write never leaves a truncated
// file; replacements may be written at the same time. A read-only target is
// refused, and so is the fallback's file beyond a few written at once
// (EMFILE). FILEWRITE writes through one.
class FileReplacement {
 public:
  FileReplacement(std::string_view name, Sys& oSys, bool lSetDef = false);
  // Removes the temporary file unless it was committed.
  ~FileReplacement();
  FileReplacement(const FileReplacement&) = delete;
  FileReplacement& operator=(const FileReplacement&) = delete;

  // False once any step has failed.
  bool Append(std::string_view bytes);
  // Gives the file the owner (where permitted) and permissions of the one it
  // replaces (or those of a new file), flushes it to disk where it replaces
  // one, and renames it over the target; true only when every step since the start succeeded, else
  // false with errno telling why.
  bool Commit();

 private:
  class NamedTemporary;  // the hidden temporary, where the file system has no unnamed files
  void Fail();

  std::filesystem::path target_;
  std::filesystem::path folder_;
  std::optional<struct stat> existing_;
  std::unique_ptr<NamedTemporary> named_;
  int fd_ = -1;  // open while every step succeeded and it is not committed
};

// Deletes the file (never a folder, nor a read-only file); true on success,
// else false with errno telling why.
bool FILEDELETE(std::string_view name, Sys& oSys, bool lSetDef = false);

// The message of a failed file step: the step, `separator`, the name and the
// reason the file function left in errno ("Cannot write output file
// out.txt: Permission denied."). Made at once, before errno changes.
std::string FileFailure(std::string_view failed, std::string_view separator, std::string_view name);

// Puts the run's error report in cErrFile: writes cErrBuff unchanged or,
// when the report is empty, deletes an existing file of that name, so that
// no older report stands for the run. Returns the failed step ("Cannot
// write error file", "Cannot delete error file") with the reason in errno,
// or nothing on success.
std::optional<std::string_view> PutErrorFile(Sys& oSys);

// The path a file function hands to the operating system for the name: a
// bare name in the default folder (in the current folder when there is
// none, never at the root of the file system), any other name as it stands. Resolving a
// name once and using the path for every later call keeps them on one file
// even when the default folder changes in between.
std::string FilePath(std::string_view name, const Sys& oSys);

// True when the two names refer to one file: the same file where both exist
// (one device and inode, through links and spellings of the path alike),
// else the same place once resolved (in the default folder when bare,
// symbolic links followed even to a file that does not exist yet). Letter
// case counts: "a.txt" and "A.TXT" are two files where the file system
// keeps them apart, and one where it finds the same file by both.
bool ISSAMEFILE(std::string_view name1, std::string_view name2, const Sys& oSys);

// ---- Paths ----------------------------------------------------------------

// Parsed path elements (1-based positions in the result of PATHPARSE).
enum PathPart : int {
  PATH_ROOT = 1,
  PATH_FOLDER = 2,
  PATH_ROOTFOLDER = 3,
  PATH_FILE = 4,
  PATH_BASE = 5,
  PATH_EXT = 6,
};

// Root and folder of the running program, without the trailing "/".
std::string STARTUPFOLDER();
// The path trimmed, with every double-quote character removed.
std::string PATHTRIM(std::string_view path);
// Six texts: root, folder, root and folder, file name, base name, extension.
List<std::string> PATHPARSE(std::string_view path);
// With lShave, drops as many leading folder levels from the path as it has
// more separators than the reference path; else the path unchanged.
std::string PATHSHAVE(std::string_view path, std::string_view refPath, bool lShave);
// True when the text from the name's last "." on (the whole name when it has
// none), lower-cased, equals the extension: HasExtension("in.RTF", ".rtf").
inline bool HasExtension(std::string_view name, std::string_view extension) {
  const size_t dot = name.rfind('.');
  const std::string_view tail = dot == std::string_view::npos ? name : name.substr(dot);
  return std::ranges::equal(tail, extension,
                            [](unsigned char have, unsigned char want) { return std::tolower(have) == want; });
}

// True when the name ends in ".txt" or ".rtf" (in any case): the files that
// both programs read and write.
inline bool IsTextOrRtfName(std::string_view name) { return HasExtension(name, ".txt") || HasExtension(name, ".rtf"); }

// ---- Texts ----------------------------------------------------------------

// Splits the text at the delimiter. With a delimiter, one delimiter is appended to a
// non-empty text (so "a,b," gives a, b and an empty item); the loop ends
// when the rest is blank; the item that reaches maxCount takes the whole
// rest; with a delimiter items are trimmed unless noTrim, and with unquote
// an item in double quotes loses them. Without a delimiter every byte is an
// item and nothing is trimmed.
List<std::string> STR2ARRAY(std::string_view text, std::string_view delimiter = "", int maxCount = 0,
                            bool noTrim = false, bool unquote = false);
// The items joined with the delimiter between neighbours.
std::string ARRAY2STR(const List<std::string>& items, std::string_view delimiter = "");
// Lines split at CR LF, LF or CR.
List<std::string> TEXT2ARRAY(std::string_view text, bool noTrim = false);
// Lines joined with CR LF.
std::string ARRAY2TEXT(const List<std::string>& lines);
// Occurrences of find in text, overlapping ones included.
int OCCURS(std::string_view find, std::string_view text);
// The text without the suffix when it ends with it.
std::string STRSHAVE(std::string_view text, std::string_view suffix);
// The text without its last byte.
std::string RSHAVE(std::string_view text);
// Replaces the occurrences of find that begin at an odd byte position.
std::string PAIRTRAN(std::string_view text, std::string_view find, std::string_view replacement);

// ---- Dates and numbers ----------------------------------------------------

using Date = std::chrono::year_month_day;

// "5 March 2022".
std::string DISPDATE(const Date& date);
// The date of the numbers; nullopt (the empty date) for an impossible date.
std::optional<Date> YMD2D(int year, int month, int day);
// Upper-case hexadecimal padded to the width (0: the smallest of 2, 4, 8 and
// 16 that holds the digits); "*" times the width when a given width is short.
// The text library's HTML encoder writes its references with it too, so it
// lives there.
using tessaron::DECTOHEX;
// The value of a hexadecimal text; a byte that is no digit counts as -1.
int64_t HEXTODEC(std::string_view hex);

// ---- Lists (each edits the list in place and returns it) -------------------
// "nil" elements are value-initialized T (std::nullopt for optional T).

template <class T>
List<T>& ASHAVE(List<T>& list) {
  if (!list.empty()) list.vec().pop_back();
  return list;
}

template <class T>
List<T>& AINSERT(List<T>& list, int position, std::type_identity_t<T> value = T{}) {
  if (position < 1 || position > list.size() + 1) {
    throw std::out_of_range("AINSERT position " + std::to_string(position));
  }
  list.vec().insert(list.vec().begin() + (position - 1), std::move(value));
  return list;
}

template <class T>
List<T>& ADELETE(List<T>& list, int position) {
  (void)list[position];  // checks the position
  list.vec().erase(list.vec().begin() + (position - 1));
  return list;
}

template <class T>
List<T>& AAPPEND(List<T>& list, const List<T>& more) {
  list.vec().insert(list.vec().end(), more.begin(), more.end());
  return list;
}

// A new list of exactly count elements from start on, nil past the end.
template <class T>
List<T> ASUBARRAY(const List<T>& list, int start, int count) {
  if (start < 1 || count < 0) {
    throw std::out_of_range("ASUBARRAY start " + std::to_string(start) + " count " + std::to_string(count));
  }
  List<T> result;
  for (int n = start; n < start + count; ++n) {
    result.push_back(n <= list.size() ? list[n] : T{});
  }
  return result;
}

// ---- Values ---------------------------------------------------------------

// Calls the value when it is callable without arguments, else returns it.
template <class V>
auto BLOCKVAL(const V& value) {
  if constexpr (std::invocable<const V&>) {
    return value();
  } else {
    return value;
  }
}

template <class C>
inline constexpr bool kIsList = false;
template <class T>
inline constexpr bool kIsList<List<T>> = true;
template <class C>
inline constexpr bool kIsMap = false;
template <class K, class V>
inline constexpr bool kIsMap<OrderedMap<K, V>> = true;

// True when a text item occurs in a text container, an item is an element
// of a list container or a key of a map container; false for any other pair.
template <class U, class C>
bool ISIN(const U& item, const C& container) {
  if constexpr (std::is_convertible_v<const C&, std::string_view>) {
    if constexpr (std::is_convertible_v<const U&, std::string_view>) {
      const std::string_view text = item;
      return !text.empty() && std::string_view(container).find(text) != std::string_view::npos;
    } else {
      return false;
    }
  } else if constexpr (kIsList<C>) {
    if constexpr (std::equality_comparable_with<const U&, const typename C::value_type&>) {
      return std::find(container.begin(), container.end(), item) != container.end();
    } else {
      return false;
    }
  } else if constexpr (kIsMap<C>) {
    if constexpr (requires { container.contains(item); }) {
      return container.contains(item);
    } else {
      return false;
    }
  } else {
    return false;
  }
}

}  // namespace veltrana
