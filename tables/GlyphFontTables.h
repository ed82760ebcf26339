// The tables of the six glyph fonts: Sarvel97 and SarvelTrans97 (written from
// Ostrival), Sanskrit 99, Palladio IT, Sanskrit 98 and Translit 98 (written
// from ITRANS). Sarvel97, Sanskrit 99 and Sanskrit 98 are Devanagari fonts
// built syllable by syllable, the others romanization fonts written token by
// token. The fonts' rows (GlyphFonts.h) name the tables of each.
//
// Glyph strings are byte texts of font codes; the literals write them as hex
// pairs ("6B 28 79").
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "TableModel.h"

namespace veltrana {

// "6B 28 79" as the three bytes it names.
std::string GlyphBytes(std::string_view hexPairs);

// ---- Romanization fonts: one row per token ----------------------------------

enum SimpleAction : int {
  kSimpleInvalid = 0,    // reported invalid, nothing written
  kSimpleToken = 1,      // the token itself
  kSimpleCapital = 2,    // the token without "+", upper-cased
  kSimpleGlyphs = 3,     // the row's glyph string
  kSimpleOm = 4,         // "O" gives 6F B5, "+O" gives 4F B5
  kSimpleLineBreak = 5,  // CR LF; a line is counted
};

struct SimpleRow {
  SimpleAction action = kSimpleInvalid;
  std::string glyphs = {};
  bool operator==(const SimpleRow&) const = default;
};
using SimpleTable = KeyedMap<SimpleRow>;

SimpleTable OSTRIVAL2TRANS();
SimpleTable ITRANS2PALLADIO();
SimpleTable ITRANS2TRANSLIT98();

// ---- Devanagari fonts: token classes for syllable assembly -------------------

enum SyllableClass : int {
  kSylUntransformable = 0,
  kSylCopy = 1,          // the token itself (TAB, blank)
  kSylVowel = 2,         // g1 independent form, g2 sign form
  kSylClusterSign = 3,   // a sign that joins the consonant cluster (g1)
  kSylModifier = 4,      // written after the vowel (g1)
  kSylConsonant = 5,     // g1 full form, g2 half form (nil: none)
  kSylDigit = 6,         // a digit in the vowel place (g1)
  kSylLiteral = 7,       // written on its own (g1, may be empty)
  kSylAnudatta = 8,
  kSylUdatta = 9,
  kSylSeparator = 10,    // splits tokens, writes nothing
  kSylLineBreak = 11,    // g1 (CR LF); a line is counted
};

struct SyllableRow {
  SyllableClass cls = kSylUntransformable;
  std::optional<std::string> g1 = {};
  std::optional<std::string> g2 = {};
  bool operator==(const SyllableRow&) const = default;
};
using SyllableTable = KeyedMap<SyllableRow>;

// Glyph string to glyph string; keys are two to five bytes.
using LigatureMap = KeyedMap<std::string>;

// Glyph byte (a one-byte key) to a width in font units or a depth.
using GlyphMeasures = KeyedMap<int>;

// Pre-base i sign by the width of the cluster it spans: low <= width and,
// when there is a high bound, width < high.
struct WidthBand {
  int low = 0;
  std::optional<int> high;
  std::string glyph;
  bool operator==(const WidthBand&) const = default;
};

SyllableTable OSTRIVAL2SARVEL();
LigatureMap OSTRIVAL2SARVELJOIN1();
LigatureMap OSTRIVAL2SARVELJOIN2();
LigatureMap OSTRIVAL2SARVELJOIN3();
LigatureMap OSTRIVAL2SARVELJOIN4();
GlyphMeasures OSTRIVAL2SARVELWIDTH();
std::vector<WidthBand> OSTRIVAL2SARVELI();
GlyphMeasures OSTRIVAL2SARVELDEPTH();
TextList OSTRIVAL2SARVELANU();  // anudatta glyph by depth 1 to 4

SyllableTable ITRANS2SANSKRIT99();
LigatureMap ITRANS2SANSKRIT99JOIN1();
LigatureMap ITRANS2SANSKRIT99JOIN2();
LigatureMap ITRANS2SANSKRIT99JOIN3();
LigatureMap ITRANS2SANSKRIT99JOIN4();
SyllableTable ITRANS2SANSKRIT98();
LigatureMap ITRANS2SANSKRIT98JOIN1();
LigatureMap ITRANS2SANSKRIT98JOIN2();
LigatureMap ITRANS2SANSKRIT98JOIN3();
LigatureMap ITRANS2SANSKRIT98JOIN4();

// Everything the syllable builder of one Devanagari font needs.
struct SyllabicFont {
  SyllableTable tokens;
  std::array<LigatureMap, 4> ligatures;
  std::string joinMark;
  std::string reph;
  std::string errorMark;
  GlyphMeasures widths;           // empty: no width choice
  std::vector<WidthBand> bands;
  bool widthChoice = false;
  GlyphMeasures depths;
  TextList anudatta;              // by depth 1 to 4; empty: none
  std::string udatta;
  std::string udattaAfter;        // with a reph or modifier after the vowel
};

// The sets of the Devanagari fonts.
SyllabicFont Sarvel97Font();
SyllabicFont Sanskrit99Font();
SyllabicFont Sanskrit98Font();

// ---- Decoding: one row per byte ----------------------------------------------

// Classes of the Devanagari fonts' byte rows; from 10 up the two fonts'
// meanings differ.
enum GlyphClass : int {
  kGlyphInvalid = 0,
  kGlyphCopy = 1,
  kGlyphVowel = 2,         // independent vowel
  kGlyphSign = 3,          // vowel sign
  kGlyphFull = 4,          // consonant or conjunct with its vowel
  kGlyphHalf = 5,          // half consonant or conjunct
  kGlyphPunctuation = 6,   // consonants hold the text
  kGlyphModifier = 7,
  kGlyphAccent = 8,
  kGlyphSpecial = 9,       // halant, pre-base i, reph, rakar, ya, k, nukta, digits
  kGlyphClass10 = 10,      // Sarvel97: nothing (CR); Sanskrit: digit 1 or 3
  kGlyphClass11 = 11,      // Sarvel97: line break; Sanskrit: nothing (CR)
  kGlyphClass12 = 12,      // Sanskrit: line break
};

struct GlyphRow {
  int cls = kGlyphInvalid;
  std::optional<std::string> consonants = {};
  std::optional<std::string> vowel = {};
  std::optional<std::string> modifier = {};
  std::optional<std::string> extra = {};
  bool attaches = false;  // Sarvel97: drawn onto the glyph before it
  bool operator==(const GlyphRow&) const = default;
};

ByteTable<GlyphRow> SARVEL2OSTRIVAL();
ByteTable<GlyphRow> SANSKRIT992ITRANS();
ByteTable<GlyphRow> SANSKRIT982ITRANS();

enum TransAction : int {
  kTransInvalid = 0,
  kTransUntransformable = 1,
  kTransCopySeparator = 2,
  kTransCopyLetter = 3,
  kTransCapital = 4,    // "+" and the byte in lower case
  kTransToken = 5,
  kTransOm = 6,
  kTransNothing = 7,
  kTransLineBreak = 8,
};

struct TransPair {
  TransAction action = kTransInvalid;
  std::optional<std::string> token = {};
  bool operator==(const TransPair&) const = default;
};

ByteTable<TransPair> SARVELTRANS2OSTRIVAL();
ByteTable<TransPair> PALLADIO2ITRANS();
ByteTable<TransPair> TRANSLIT982ITRANS();

// ITRANS letter pairs that need "_" between two tokens.
TextList ITRANSDISJOIN();

}  // namespace veltrana
