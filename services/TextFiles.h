// Text-file types: the program's numbering of the encodings of a text file,
// type detection with byte order mark handling on reading, the mark to put in
// front of a file on writing, character counts, and the conversions between
// a buffer of any type and a code point array (including a whole RTF
// document).
//
// Buffers (cInBuff, cOutBuff, cErrBuff) never hold a byte order mark: it is
// stripped when a file is read and added when a file of type 3, 5 or 7 is
// written. Input buffers have type 1, 3, 5 or 9; a UTF-16BE file is swapped
// to UTF-16LE on reading.
#pragma once

#include "TessaronMemory.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "Tessaron.h"
#include "TessaronAnsi.h"
#include "TessaronU8.h"

namespace veltrana {

class Sys;

// File-type codes, the index into the catalogue aFileTypes.
enum FileType : int {
  FILE_ANSI = 1,
  FILE_ASCII = 2,
  FILE_UTF8 = 3,
  FILE_UTF8_NOMARK = 4,
  FILE_UTF16LE = 5,
  FILE_UTF16LE_NOMARK = 6,
  FILE_UTF16BE = 7,
  FILE_UTF16BE_NOMARK = 8,
  FILE_RTF = 9,
};

// True for the file types written with a byte order mark: UTF-8, UTF-16LE
// and UTF-16BE.
inline bool IsMarkedType(int fileType) {
  return fileType == FILE_UTF8 || fileType == FILE_UTF16LE || fileType == FILE_UTF16BE;
}

// The code point array entry of a unit that does not decode: a malformed
// UTF-8 sequence (a stray or missing continuation byte, half a surrogate
// pair) or the odd byte left over at the end of a UTF-16 text.
constexpr int32_t kUndecodable = tessaron::kUndecodableUnit;

// Detects the buffer type (1, 3, 5 or 9) of a file's bytes, strips its byte
// order mark (swapping a UTF-16BE text to UTF-16LE), and sets `fileType` to
// the type of the file as found: 3, 5 or 7 for a marked file, 9 for RTF, 1
// for a file without any mark. Sets `standardUtf8` when the text was found
// to be UTF-8 without a mark, made of standard sequences of characters
// only (tessaron::StandardPrefixLength is the whole text).
int UNICODETYPE(std::string& text, int* fileType = nullptr, bool* standardUtf8 = nullptr);

// The bytes to put in front of a file of the type: the byte order mark of 3,
// 5 and 7, "{\rtf1 " for 9, nothing for the others.
std::string UNICODEBOF(int fileType);

// The text library's format type of a file-type code 1 to 9.
int UNICODETYPETOUNITYPE(int fileType);

// The length in characters of a text of the type: bytes for 1, decoded units
// for 3, 5 and 7 (as many as UNICODE2ARRAY gives), the code points of an RTF
// document for 9, 0 for the others.
int64_t UNICODELEN(std::string_view text, int fileType);

// True when the UTF-16LE text holds a character above U+00FF.
bool ISUNICODE(std::string_view text);

// The code points of a text of the type. Never raises the library error:
// malformed UTF-8 gives kUndecodable entries and a badly formed RTF document
// gives U+FFFD where it cannot be read. The bytes of an RTF document in the
// ANSI character set of code page 1252 (or of none named) read as ANSI text
// does. With `status`, first reports "Converting text to array" through
// STAT.
tessaron::CodePointArray UNICODE2ARRAY(std::string_view text, int fileType, bool status);

// The text of the type holding the code points: "?" for what ANSI cannot
// hold, U+FFFD for what is no character in UTF-8 and UTF-16. Type 9 gives a
// whole RTF document: `lUni` (absent: true) chooses the font family and the
// default font (Arial, or Times New Roman), `fontSize` is in points (absent:
// 10), and `oSys` is required for the generator's version; UNICODE2ARRAY
// reads its characters back, U+0080 to U+00FF too. Types 2, 4, 6 and 8 give
// the empty text. With `status`, first reports "Converting array to text"
// through STAT.
std::string ARRAY2UNICODE(const tessaron::CodePointArray& list, int fileType, bool status,
                          std::optional<bool> lUni = std::nullopt, std::optional<std::string> fontName = std::nullopt,
                          std::optional<int> fontSize = std::nullopt, const Sys* oSys = nullptr);

// A text of `fromType` as a text of `toType`, for whole-text conversions
// into the types 1, 3, 5 and 7, with the status texts of UNICODE2ARRAY and
// ARRAY2UNICODE and without building an array in between. It gives what
// ARRAY2UNICODE of UNICODE2ARRAY gives, but for an RTF document into ANSI:
// that becomes ANSI text as the RTF reader gives it to an ANSI target, its
// bytes as they stand, the fallback of each \u and the ANSI text of an
// \upr group. Any other target (an RTF document included) gives the empty
// text. With `length`, also sets *length to UNICODELEN of the result,
// counted on the way where no second walk over it is needed.
std::string ConvertText(std::string_view text, int fromType, int toType, bool status, int64_t* length = nullptr);

// The characters of an ANSI text as RTF text.
std::string ANSITORTF(std::string_view text);

// Large buffers are reserved with the text library's huge-page advice.
using tessaron::AdviseHugePages;
using tessaron::ReserveLarge;

// The program's ANSI maps (ANSI2UNICHARS, UNI2ANSICHARS) in the form the text
// library's converters take; each call builds a fresh map, so a caller builds
// it once per run and looks bytes up without hashing.
tessaron::CodePageMap AnsiReadingCodePage();
tessaron::CodePageMap AnsiWritingCodePage();

}  // namespace veltrana
