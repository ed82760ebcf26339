// The romanization tables: Ostrival to and from the Unicode romanizations
// (IAST, its cyrillization, Kolkata, Hunterian, IRPT) and the ASCII
// romanizations (ITRANS, Harvard-Kyoto, Velthuis, SLP1).
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "TableModel.h"

namespace veltrana {

// Keys of OSTRIVAL2UNIDEV that the romanizations' own key lists lack, added
// at the end of every forward table and of KEY2ASCIICHARS: the rupee sign
// "Rs" (else split into "R" and "s") and the named signs whose letters
// would otherwise leak into the output.
TextList RomanizationAddedKeys();

// ---- Ostrival to a Unicode romanization ---------------------------------------

// Actions of a forward row {action, c1, c2, c3}.
enum RomanAction : int {
  kRomanUntransformable = 0,
  kRomanCopy = 1,         // the token's bytes as code points
  kRomanCapitalCopy = 2,  // the token less its "+", ASCII letters upper-cased
  kRomanOneCode = 3,      // c1
  kRomanTwoCodes = 4,     // c1, c2
  kRomanThreeCodes = 5,   // c1, c2, c3
  kRomanWordStart = 6,    // c1 where a word starts, else c2
  kRomanLineBreak = 7,    // c1, c2 (CR LF); a line ends
};

struct RomanRow {
  int action = kRomanUntransformable;
  std::optional<CodePoint> c1;
  std::optional<CodePoint> c2;
  std::optional<CodePoint> c3;

  bool operator==(const RomanRow&) const = default;
};

// Keyed by Ostrival token.
using RomanTable = KeyedMap<RomanRow>;

RomanTable OSTRIVAL2UNIIASTROMAN();
RomanTable OSTRIVAL2UNIIASTCYRILLIC();
RomanTable OSTRIVAL2UNIKOLKATA();
RomanTable OSTRIVAL2UNIHUNT();
RomanTable OSTRIVAL2UNIIRPT();

// The capital of a letter that the romanizations write, from an explicit
// pair list (Latin, Latin with marks, Cyrillic); empty for a code that has
// no capital there.
std::optional<CodePoint> RomanCapitalOf(CodePoint small);

// ---- A Unicode romanization to Ostrival ----------------------------------------

// Actions of a reverse row at the top level.
enum ReverseAction : int {
  kReverseUntransformable = 0,
  kReverseNoBase = 1,   // only a follower sequence gives a token
  kReverseCopy = 2,     // the character itself; followers are not looked at
  kReverseSelf = 3,     // the base token is the character
  kReverseCapital = 4,  // the base token is "+" and the character in lower case
  kReverseToken = 5,    // the base token is the row's token
  kReverseNothing = 6,  // nothing is written
  kReverseLineBreak = 7,
};

// Actions of a row in a follower map.
enum FollowerAction : int {
  kFollowerKeep = 1,     // consumed; the base token stays
  kFollowerReplace = 5,  // consumed; the row's token becomes the base token
  kFollowerAbsorb = 7,   // consumed; the lookup ends (the LF after a CR)
};

// A reverse row {action, token, followers}. The follower map is keyed by
// the next character and looks one character further with each level;
// empty means the row has none.
struct ReverseRow {
  int action = kReverseUntransformable;
  std::optional<std::string> token;
  KeyedMap<ReverseRow> followers;

  bool operator==(const ReverseRow&) const = default;
};

// Keyed by code point.
using ReverseTable = KeyedMap<ReverseRow>;

ReverseTable UNIIASTROMAN2OSTRIVAL();
ReverseTable UNIIASTCYRILLIC2OSTRIVAL();
ReverseTable UNIKOLKATA2OSTRIVAL();

// ---- Ostrival to and from the ASCII romanizations ----------------------------------

// Columns of the ASCII romanizations, in selector order.
enum AsciiScheme : int { kItrans = 0, kHarvardKyoto, kVelthuis, kSlp1 };
inline constexpr int kAsciiSchemes = 4;

// A token's form in each scheme: empty (nil) where it has none; the empty
// text drops the token.
using AsciiForms = std::array<std::optional<std::string>, kAsciiSchemes>;

// Keyed by Ostrival token.
using AsciiFormTable = KeyedMap<AsciiForms>;
AsciiFormTable KEY2ASCIICHARS();

// A form in each scheme and the Ostrival token it reads as (nil: the form
// is untransformable). The order of the rows matters: see AsciiSchemeMap.
struct AsciiReadingRow {
  AsciiForms forms;
  std::optional<std::string> token;
};
std::vector<AsciiReadingRow> ASCII2KEYCHARS();

// The map that reads one scheme: each form of the column to its row's
// token; a form in several rows keeps its first place and the last row's
// token.
using AsciiSchemeMap = KeyedMap<std::optional<std::string>>;
AsciiSchemeMap AsciiSchemeMapOf(const std::vector<AsciiReadingRow>& rows, int scheme);

}  // namespace veltrana
