// A bad character, as a conversion finds it, and the reporter it goes to.
// A conversion core knows only these: the routine around it makes the
// reporter that enters each bad character in the run's error report, and
// the core writes the mark that the report hands back.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>
#include <variant>

#include "Tessaron.h"

namespace veltrana {

// A UTF-8 text addressed by the units that UNICODE2ARRAY lists for it (the
// lenient walk: a sequence that does not decode is a unit of its own), so
// that a text which is not standard UTF-8 is reported at the positions of
// its list without the list being made. A unit that does not decode, which
// the list holds as kUndecodableUnit, is named by what the text holds.
struct LenientUtf8 {
  std::string_view bytes;
};

// The text a bad character stands in: a byte text (addressed by the
// file-type code given with it), a code point array (addressed by element)
// or a UTF-8 text addressed as its array. The array is held by reference,
// so pass it straight to the call.
using ErrorText = std::variant<std::string_view, std::reference_wrapper<const tessaron::CodePointArray>, LenientUtf8>;

// The bad character: its code point (for an array), or its bytes: UTF-8 for
// a type-3 text, UTF-16LE for a type-5 text, a text whose first byte is the
// character for any other type.
using ErrorChar = std::variant<int64_t, std::string_view>;

// One bad character: its bytes or code, the line it is in, the position
// where that line starts and its own position, all counted from 1 in the
// unit of the text it stands in, and whether it is invalid or
// untransformable.
struct BadCharacter {
  ErrorChar character;
  int64_t line = 1;
  int64_t lineStart = 1;
  int64_t position = 1;
  bool invalid = true;  // false: untransformable
  // The UTF-8 line the character stands in, where a conversion reports
  // against a line of its own making (lineStart is then 1, and the
  // position counts the line's characters); empty: against its input.
  std::string_view lineText = {};
};

// Where a conversion sends its bad characters.
class BadCharacterReporter {
 public:
  virtual ~BadCharacterReporter() = default;
  // Reports one bad character and returns the error mark that stands in the
  // output where it stood ("?"; empty when no mark is to be written), valid
  // until the next report.
  virtual std::string_view Report(const BadCharacter& bad) = 0;
  // False where a report only counts the character: a conversion may then
  // leave out finding its line and position.
  virtual bool ReadsPlaces() const { return true; }
};

}  // namespace veltrana
