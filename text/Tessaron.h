// Tessaron: the text encoding library. Core definitions shared by every
// format family: format type codes, the code point array, the library error
// and the replacement conventions.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessaron {

// Byte texts are std::string; positions into them are 1-based, 0 is the
// place before the first byte and length + 1 the place after the last.
using Text = std::string;

// A list of code points, one element per character. Entries are signed:
// later stages use negative entries for units that did not decode.
using CodePointArray = std::vector<int32_t>;

// Format type codes.
enum : int {
  UNI_ANSI = 1,
  UNI_UTF8 = 2,
  UNI_UTF16LE = 3,
  UNI_UTF16BE = 4,
  UNI_ARRAY = 5,
  UNI_RTF = 6,
  UNI_HTML = 7,
  UNI_ESC = 8,
};

// Library error numbers (the error's subcode).
enum : int {
  UNIERR_FORMATTYPE = 1,
  UNIERR_CODEPOINT = 2,
  UNIERR_UTF8BYTE = 3,
  UNIERR_UTF16LEBYTE = 4,
  UNIERR_UTF16BEBYTE = 5,
  UNIERR_CODEPAGE = 6,
  UNIERR_ESCAPE = 7,
  UNIERR_SUPPLEMENTARY = 8,
  UNIERR_SURROGATE = 9,
  UNIERR_UNTRANSLATABLE = 10,
  UNIERR_ANSICODE = 11,
  UNIERR_REPLACEMENT = 12,
  UNIERR_SUBTYPE = 13,
  UNIERR_RTF = 14,
};

constexpr int32_t kReplacementChar = 0xFFFD;  // default nRepl for code points
constexpr int32_t kReplacementByte = 63;      // default nRepl for code page bytes ("?")

// The library error object.
struct LibraryError {
  int genCode = 1;
  int subCode = 0;
  int severity = 2;
  std::string subSystem = "TESSARON";
  std::string description;  // "OPERATION: message"
  std::string operation;    // "Byte position N (0xH)" or empty
  std::vector<std::string> args;  // bounded previews of the operation's arguments
};

// The process-wide error handler. The library never stops by itself: when
// the handler returns, the raising operation goes on with its fallback.
using ErrorHandler = std::function<void(const LibraryError&)>;

// Installs a handler and returns the previous one. An empty handler restores
// the default, which throws LibraryException.
ErrorHandler SetErrorHandler(ErrorHandler handler);

// Thrown by the default handler only.
struct LibraryException : std::exception {
  explicit LibraryException(LibraryError e) : error(std::move(e)) {}
  const char* what() const noexcept override { return error.description.c_str(); }
  LibraryError error;
};

// The message of a subcode ("Unknown" outside 1 to 14).
std::string_view UNIERRORMESSAGE(int subCode);

// A bounded, printable preview of an argument, never a copy of a large text.
std::string ArgPreview(std::string_view bytes);
std::string ArgPreview(const CodePointArray& list);
std::string ArgPreview(int64_t number);
std::string ArgPreview(bool flag);
template <class T>
std::string ArgPreview(const std::optional<T>& value) {
  return value ? ArgPreview(*value) : std::string("NIL");
}

// Raises the library error of `operation` (its upper-case name) with the
// given subcode, optional byte position and argument previews, and returns
// when the handler returns.
void UNIRAISEERROR(std::string_view operation, int subCode,
                   std::optional<int64_t> bytePos = std::nullopt,
                   std::vector<std::string> args = {});

}  // namespace tessaron
