// The writing tables of the Remington fonts: Unicode Devanagari to glyph
// bytes. DevLys 010 is the base; every other font is the base with its delta
// laid over it. Where a font would draw a character with a glyph that the
// same font's reading table reads as something else, its row holds another
// form of it (a half or full form with the virama glyph, another ligature of
// the font) or no form at all, so that the character is reported.
#include <array>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <vector>

#include "RemingtonTables.h"
#include "TableBuilders.h"

namespace veltrana {
namespace {

constexpr CodePoint kRa = 0x0930;

struct FollowerLiteral {
  CodePoint code;
  std::vector<RemStep> steps;  // empty: a follower without actions
};

struct CodeGlyph {
  CodePoint code;
  RemGlyph glyph;
};

// A byte text from byte values, for trigger lists.
std::string Bytes(std::initializer_list<int> bytes) {
  std::string text;
  for (const int byte : bytes) text.push_back(static_cast<char>(byte));
  return text;
}

RemGlyph Choice(std::string glyph, std::string alternative, std::string triggers, std::string second = {},
                std::string secondTriggers = {}) {
  return {std::move(glyph), std::move(alternative), std::move(triggers), std::move(second),
          std::move(secondTriggers)};
}

// A step goes to the column its action belongs to: before the virama (half
// form, reph) or the anusvara with a waiting reph in the second; before the
// anusvara or the eyelash ra in the third; else the first.
std::optional<RemStep>& MainColumn(RemWriteRow& row, int action) {
  switch (action) {
    case kWriteHalf:
    case kWriteReph:
    case kWriteRephAnusvara: return row.second;
    case kWriteSignAnusvara:
    case kWritePreBaseAnusvara:
    case kWriteStemAnusvara:
    case kWriteEyelash: return row.third;
    default: return row.first;
  }
}

// A follower step: directly or after the virama in the first column; with
// a further virama (or fused with a reph) in the second; with a further
// virama and ra (or fused with reph and anusvara) in the third.
std::optional<RemStep>& FollowerColumn(RemFollowerRow& row, int action) {
  switch (action) {
    case kWriteHalfLigature:
    case kWriteSignReph:
    case kWritePreBaseReph: return row.second;
    case kWriteTripleLigature:
    case kWriteSignRephAnusvara:
    case kWritePreBaseRephAnusvara: return row.third;
    default: return row.first;
  }
}

RemWriteRow Row(std::initializer_list<RemStep> steps, std::initializer_list<FollowerLiteral> followers = {}) {
  RemWriteRow row;
  for (const RemStep& step : steps) MainColumn(row, step.action) = step;
  for (const FollowerLiteral& follower : followers) {
    RemFollowerRow followerRow;
    for (const RemStep& step : follower.steps) FollowerColumn(followerRow, step.action) = step;
    row.followers.set(follower.code, followerRow);
  }
  return row;
}

void Put(RemWriteTable& table, CodePoint code, std::initializer_list<RemStep> steps,
         std::initializer_list<FollowerLiteral> followers = {}) {
  table.set(code, Row(steps, followers));
}

// Rows of one action without followers.
void Singles(RemWriteTable& table, int action, std::initializer_list<CodeGlyph> rows) {
  for (const CodeGlyph& row : rows) table.set(row.code, Row({{action, row.glyph}}));
}

// Rows of an action without glyph (untransformable, copied) for ranges.
void RangeRows(RemWriteTable& table, int action, const std::vector<CodeRange>& ranges) {
  for (const CodePoint code : Expand(ranges)) table.set(code, Row({{action, {}}}));
}

// The Devanagari digits written as "0" to "9".
void DevanagariDigitRun(RemWriteTable& table) {
  for (int digit = 0; digit < 10; ++digit) {
    Singles(table, kWritePunctuation, {{0x0966 + digit, {std::string(1, static_cast<char>('0' + digit))}}});
  }
}

// The ASCII digits written as 0x83 to 0x8C.
void AsciiDigitRun(RemWriteTable& table) {
  for (int digit = 0; digit < 10; ++digit) {
    Singles(table, kWritePunctuation, {{'0' + digit, {std::string(1, static_cast<char>(0x83 + digit))}}});
  }
}

// The short form of the e sign after the glyphs it would collide with.
RemGlyph ESign() { return Choice("s", "\xA2", Bytes({'d', 0xB3, 'Q', 0xDD})); }

// The subscript ra, in its second form under the glyphs with a low stem.
RemGlyph SubscriptRa() {
  return Choice("z", "\xAA",
                Bytes({0xF4, 0xB3, 'N', 'K', 0x3E, 'V', 0xCD, 0xCE, 'B', 0xF0, 'M', 0xCF, 0xD4, 0x3C, 'n', 0xF6,
                       0xCC, ')', 0xF9, 0x7C, 0xE6, '}', 'G'}));
}

// The row of U+0939 that most Kruti Dev fonts share: ha with na has no
// ligature there, ha with va has.
void SharedHaRow(RemWriteTable& t) {
  Put(t, 0x0939, {{14, "g"}, {15, "\xBA"}},
      {{0x0928, {}}, {0x092E, {{17, "\xE3"}}}, {0x092F, {{17, "\xE1"}}}, {0x0935, {{17, "\xE0"}}},
       {0x0943, {{20, "\xE2"}}}});
}

RemWriteTable DevLys010Base() {
  // Room for the base's rows and the few that a font's delta adds, so that
  // the table, whose rows are large, is not moved as it grows.
  constexpr std::size_t kRowsWithDelta = 280;
  RemWriteTable t;
  t.reserve(kRowsWithDelta);
  RangeRows(t, kWriteUntransformable,
            {0x0900, 0x0904, 0x090C, 0x090E, 0x0912, {0x093A, 0x093B}, 0x0946, 0x094A, {0x094E, 0x0957},
             {0x0960, 0x0963}, {0x0971, 0x097F}, {0x0FD5, 0x0FD8}, {0x1CD0, 0x1CFA}, 0x2014, {0xA830, 0xA839},
             {0xA8E0, 0xA8FF}, {0x11B00, 0x11B09}});
  RangeRows(t, kWriteCopy, {0x0009, 0x0020, 0x0021, {0x0030, 0x0039}});
  Singles(t, kWriteCluster,
          {{0x0905, {"v"}}, {0x0906, {"vk"}}, {0x0907, {"b"}}, {0x0908, {"\xC3"}}, {0x0909, {"m"}},
           {0x090A, {"\xC5"}}, {0x090B, {"_"}}, {0x090D, {",W"}}, {0x090F, {","}}, {0x0910, {",s"}},
           {0x0911, {"vkW"}}, {0x0913, {"vks"}}, {0x0914, {"vkS"}}});
  Singles(t, kWriteSign,
          {{0x0941, {"q"}}, {0x0942, {"w"}}, {0x0943, {"`"}}, {0x0944, {"\xA4"}}, {0x0945, {"W"}},
           {0x0947, ESign()}, {0x0949, {"kW"}}, {0x094B, {"ks"}}, {0x094C, {"kS"}}});
  Singles(t, kWriteAnusvara, {{0x0901, {"\xA1"}}});
  Singles(t, kWriteConsonant,
          {{0x0919, {"\xB3"}}, {0x091B, {"N"}}, {0x091E, {"\xA5"}}, {0x0922, {"<"}}, {0x0931, {"j+"}},
           {0x0933, {"G"}}, {0x0934, {"G+"}}, {0x095C, {"M+"}}, {0x095D, {"<+"}}, {0x095E, {"Q+"}},
           {0x095F, {";+"}}});
  Singles(t, kWriteNukta, {{0x093C, {"+"}}});
  Singles(t, kWritePunctuation,
          {{0x0022, {"**"}},   {0x0027, {"*"}},    {0x0028, {"\xBC"}}, {0x0029, {"\xBD"}}, {0x002B, {"$"}},
           {0x002C, {"]"}},    {0x002D, {"&"}},    {0x002E, {"-"}},    {0x002F, {"@"}},    {0x003B, {"("}},
           {0x003D, {"\xBE"}}, {0x003F, {"\\"}},   {0x007B, {"\xBF"}}, {0x007D, {"\xC0"}}, {0x00AB, {"^^"}},
           {0x00BB, {"**"}},   {0x00F7, {"\xBB"}}, {0x0903, {"%"}},    {0x093D, {"\xB7"}}, {0x0964, {"A"}},
           {0x0965, {"AA"}},   {0x0966, {"\x8C"}}, {0x0967, {"\x83"}}, {0x0968, {"\x84"}}, {0x0969, {"\x85"}},
           {0x096A, {"\x86"}}, {0x096B, {"\x87"}}, {0x096C, {"\x88"}}, {0x096D, {"\x89"}}, {0x096E, {"\x8A"}},
           {0x096F, {"\x8B"}}, {0x0970, {"\xF1"}}, {0x2018, {"^"}},    {0x2019, {"*"}},    {0x201B, {"^"}},
           {0x201C, {"\xDF"}}, {0x201D, {"\xDE"}}, {0x201F, {"^^"}},   {0x2022, {"\xDB"}}, {0x2039, {"^"}},
           {0x203A, {"*"}}});
  RangeRows(t, kWriteNothing, {{0x200C, 0x200D}});
  Singles(t, kWriteLineBreak, {{0x000A, {"\r\n"}}, {0x000C, {"\r\n"}}});

  Put(t, 0x000D, {{30, "\r\n"}}, {{0x000A, {{30, "\r\n"}}}});
  Put(t, 0x0902, {{13, "a"}, {24, "\xB1"}});
  Put(t, 0x0915, {{14, "d"}, {15, "D"}},
      {{0x0915, {{17, "\xF4"}}}, {0x0924, {{17, "\xE4"}}}, {kRa, {{17, "\xD8"}}}, {0x0937, {{17, "{k"}, {18, "{"}}},
       {0x0943, {{20, "\xD1"}}}});
  Put(t, 0x0916, {{14, "[k"}, {15, "["}}, {{kRa, {{17, "\xA3"}}}});
  Put(t, 0x0917, {{14, "x"}, {15, "X"}});
  Put(t, 0x0918, {{14, "?k"}, {15, "?"}});
  Put(t, 0x091A, {{14, "p"}, {15, "P"}});
  Put(t, 0x091C, {{14, "t"}, {15, "T"}}, {{0x091E, {{17, "K"}}}});
  Put(t, 0x091D, {{14, ">"}, {15, "\xD6"}});
  Put(t, 0x091F, {{14, "V"}}, {{0x091F, {{17, "\xCD"}}}, {0x0920, {{17, "\xCE"}}}});
  Put(t, 0x0920, {{14, "B"}}, {{0x0920, {{17, "\xF0"}}}});
  Put(t, 0x0921, {{14, "M"}}, {{0x0921, {{17, "\xCF"}}}, {0x0922, {{17, "\xD4"}}}});
  Put(t, 0x0923, {{14, ".k"}, {15, "."}});
  Put(t, 0x0924, {{14, "r"}, {15, "R"}}, {{0x0924, {{17, "\xD9" "k"}, {18, "\xD9"}}}, {kRa, {{17, "="}}}});
  Put(t, 0x0925, {{14, "Fk"}, {15, "F"}});
  Put(t, 0x0926, {{14, "n"}},
      {{0x0926, {{17, "\xCC"}}}, {0x0927, {{17, ")"}}}, {0x092D, {{17, "\x98"}}}, {0x092E, {{17, "\xF9"}}},
       {0x092F, {{17, "|"}}}, {kRa, {{17, "\xE6"}}}, {0x0935, {{17, "}"}}}, {0x0943, {{20, "\x96"}}}});
  Put(t, 0x0927, {{14, "/k"}, {15, "/"}});
  Put(t, 0x0928, {{14, "u"}, {15, "U"}}, {{0x0928, {{17, "\xE9"}, {18, "\x99"}}}});
  Put(t, 0x0929, {{14, "u+"}, {15, "U+"}});
  Put(t, 0x092A, {{14, "i"}, {15, "I"}}, {{kRa, {{17, "\xC1"}}}});
  Put(t, 0x092B, {{14, "Q"}, {15, "\xB6"}}, {{kRa, {{17, "\xDD"}}}});
  Put(t, 0x092C, {{14, "c"}, {15, "C"}});
  Put(t, 0x092D, {{14, "\x93"}, {15, "H"}});
  Put(t, 0x092E, {{14, "e"}, {15, "E"}});
  Put(t, 0x092F, {{14, ";"}, {15, "\xB8"}});
  Put(t, kRa, {{14, "j"}, {23, "Z"}, {25, "\xDA"}}, {{0x0941, {{20, "#"}}}, {0x0942, {{20, ":"}}}});
  Put(t, 0x0932, {{14, "y"}, {15, "Y"}});
  Put(t, 0x0935, {{14, "o"}, {15, "O"}});
  Put(t, 0x0936, {{14, "'k"}, {15, "'"}}, {{kRa, {{17, "J"}}}});
  Put(t, 0x0937, {{14, "\"k"}, {15, "\""}});
  Put(t, 0x0938, {{14, "l"}, {15, "L"}}, {{0x0924, {{19, "\xF3"}}}});
  Put(t, 0x0939, {{14, "g"}, {15, "\xBA"}},
      {{0x0928, {{17, "\xE0"}}}, {0x092E, {{17, "\xE3"}}}, {0x092F, {{17, "\xE1"}}}, {0x0943, {{20, "\xE2"}}}});
  Put(t, 0x093E, {{11, "k"}, {12, "ka"}});
  Put(t, 0x093F, {{7, "f"}, {8, "\xC7"}}, {{kRa, {{9, "\xC6"}, {10, "\xC9"}}}});
  Put(t, 0x0940, {{3, "h"}, {4, "\xC8"}}, {{kRa, {{5, "\xCA"}}}});
  Put(t, 0x0948, {{3, "S"}}, {{kRa, {{6, "\xF5"}}}});
  Put(t, 0x094D, {{22, "~"}}, {{0x092F, {{21, "\xD3"}}}, {kRa, {{21, SubscriptRa()}}}});
  Put(t, 0x0958, {{14, "d+"}, {15, "D+"}});
  Put(t, 0x0959, {{14, "[k+"}, {15, "[+"}});
  Put(t, 0x095A, {{14, "x+"}, {15, "X+"}});
  Put(t, 0x095B, {{14, "t+"}, {15, "T+"}});
  return t;
}

RemWriteTable KrutiDev010Delta() {
  RemWriteTable t;
  Put(t, 0x092D, {{14, "\x90"}, {15, "H"}});
  return t;
}

RemWriteTable KrutiDev040Delta() {
  RemWriteTable t;
  Put(t, 0x0926, {{14, "n"}},
      {{0x0917, {{17, "\xF6"}}}, {0x0926, {{17, "\xCC"}}}, {0x0927, {{17, ")"}}}, {0x092D, {}},
       {0x092E, {{17, "\xF9"}}}, {0x092F, {{17, "|"}}}, {kRa, {{17, "\xE6"}}}, {0x0935, {{17, "}"}}},
       {0x0943, {{20, "\x96"}}}});
  Put(t, 0x0938, {{14, "l"}, {15, "L"}}, {{0x0924, {{19, "\xF3"}}}, {kRa, {{17, "\xF2"}}}});
  SharedHaRow(t);
  Put(t, 0x0948, {{3, "S"}, {4, "\xAE"}}, {{kRa, {{6, "\xF5"}}}});
  Singles(t, kWritePunctuation, {{0x0966, {"\x82"}}, {0x2014, {"\xB5"}}});
  return t;
}

RemWriteTable KrutiDev055Delta() {
  RemWriteTable t;
  RangeRows(t, kWriteUntransformable, {{0x0030, 0x0039}});
  Singles(t, kWritePunctuation, {{0x002A, {"\x8A"}}});
  Put(t, 0x091E, {{14, "\xA5"}, {15, "\xE5"}});
  Put(t, 0x092D, {{14, "\x90"}, {15, "H"}});
  SharedHaRow(t);
  DevanagariDigitRun(t);
  return t;
}

RemWriteTable KrutiDev060Delta() {
  RemWriteTable t;
  SharedHaRow(t);
  return t;
}

RemWriteTable KrutiDev070Delta() {
  RemWriteTable t;
  AsciiDigitRun(t);
  DevanagariDigitRun(t);
  // 0xBA is ha with the r sign in this font: half ha is written full with
  // the virama glyph.
  Put(t, 0x0939, {{14, "g"}},
      {{0x0928, {}}, {0x092E, {{17, "\xE3"}}}, {0x092F, {{17, "\xE1"}}}, {0x0935, {{17, "\xE0"}}},
       {0x0943, {{20, "\xE2"}}}});
  Put(t, 0x0947, {{3, ESign()}, {4, "\x97"}});
  return t;
}

RemWriteTable KrutiDev080Delta() {
  RemWriteTable t;
  AsciiDigitRun(t);
  DevanagariDigitRun(t);
  Put(t, 0x0938, {{14, "l"}, {15, "L"}}, {{0x0924, {{19, "\xF3"}}}, {0x0928, {{17, "\xF2"}}}});
  SharedHaRow(t);
  return t;
}

RemWriteTable KrutiDev090Delta() {
  RemWriteTable t;
  RangeRows(t, kWriteUntransformable, {0x091E, {0x0966, 0x096F}});
  AsciiDigitRun(t);
  Put(t, 0x091F, {{14, "V"}}, {{0x091F, {}}, {0x0920, {}}});
  Put(t, 0x0921, {{14, "M"}}, {{0x0921, {}}, {0x0922, {}}});
  Put(t, 0x0926, {{14, "n"}},
      {{0x0926, {}}, {0x0927, {{17, ")"}}}, {0x092D, {}}, {0x092E, {{17, "\xF9"}}}, {0x092F, {{17, "|"}}},
       {kRa, {{17, "\xE6"}}}, {0x0935, {{17, "}"}}}, {0x0943, {{20, "\x96"}}}});
  Put(t, 0x092A, {{14, "i"}, {15, "I"}}, {{kRa, {}}});
  Put(t, 0x092D, {{14, "Hk"}, {15, "H"}});
  // 0xF2 is sa, ta and ra in this font: sa with na stays two glyphs.
  Put(t, 0x0938, {{14, "l"}, {15, "L"}}, {{0x0924, {{19, "\xF3"}}}, {0x0928, {}}});
  Put(t, 0x0939, {{14, "g"}, {15, "\xBA"}},
      {{0x0928, {}}, {0x092E, {{17, "\xE3"}}}, {0x092F, {{17, "\xE1"}}}, {0x0943, {{20, "\xE2"}}}});
  Put(t, 0x0948, {{3, "S"}}, {{kRa, {}}});
  Put(t, 0x094D, {{22, "~"}}, {{0x092F, {}}, {kRa, {{21, SubscriptRa()}}}});
  return t;
}

RemWriteTable KrutiDev100Delta() {
  RemWriteTable t;
  RangeRows(t, kWriteUntransformable, {{0x0030, 0x0039}, 0x0944, 0x0970, 0x2022});
  return t;
}

RemWriteTable KrutiDev120Delta() {
  RemWriteTable t;
  RangeRows(t, kWriteUntransformable, {{0x0030, 0x0039}, 0x0944, 0x0970});
  Singles(t, kWritePunctuation, {{0x002A, {"\xB9"}}});
  SharedHaRow(t);
  return t;
}

RemWriteTable KrutiDev130Delta() {
  RemWriteTable t;
  RangeRows(t, kWriteUntransformable, {{0x0030, 0x0039}, 0x0944, 0x0970});
  Singles(t, kWriteCluster, {{0x0908, {"bZ"}}});
  Put(t, 0x0926, {{14, "n"}},
      {{0x0917, {{17, "\xC2"}}}, {0x0926, {{17, "\xCC"}}}, {0x0927, {{17, ")"}}}, {0x092D, {{17, "\x98"}}},
       {0x092E, {{17, "\xF9"}}}, {0x092F, {{17, "|"}}}, {kRa, {{17, "\xE6"}}}, {0x0935, {{17, "}"}}},
       {0x0943, {{20, "\x96"}}}});
  SharedHaRow(t);
  DevanagariDigitRun(t);
  return t;
}

// Krishna reads 0xF7, 0xF9 and 0xFA as the u sign, 0xF8, 0xFB and 0xFC as
// the uu sign: each sign keeps to its own glyphs.
const std::string kKrishnaLowStems = Bytes({')', 0x3C, 'B', 'G', 'M', 'N', 'Q', 'V', 'd', 'g', 0x87, 0x89, 0x9F, 0xD0,
                                            0xD8, 0xDB, 0xDD, 0xE0, 0xE4, 0xF0, 0xF4, 0xFF});
const std::string kKrishnaRoundStems = Bytes({'}', 0x9A, 0x9B, 0x9C, 0xB3, 0xE5, 0xE6, 0xEA, 0xEB, 0xEC, 0xEF, 0xFE});

RemWriteTable KrishnaDelta() {
  RemWriteTable t;
  Singles(t, kWritePunctuation, {{0x002A, {"\xB9"}}, {0x00D7, {"\x98"}}, {0x2713, {"\x99"}}});
  Singles(t, kWriteCluster, {{0x090C, {"\xC8"}}, {0x0960, {"\xC7"}}});
  // A plain nya needs its full form beside the half form.
  Put(t, 0x091E, {{14, "\xB4"}, {15, "\xD7"}});
  Put(t, 0x0921, {{14, "M"}}, {{0x0915, {{17, "\x9A"}}}, {0x0917, {{17, "\x9B"}}}});
  Put(t, 0x0922, {{14, "<"}}, {{0x0922, {{17, "\xFE"}}}});
  Put(t, 0x0926, {{14, "n"}},
      {{0x0917, {{17, "\xE5"}}}, {0x0926, {}}, {0x0927, {{17, ")"}}}, {0x092D, {}}, {0x092E, {}},
       {0x092F, {{17, "|"}}}, {kRa, {{17, "\xE6"}}}, {0x0935, {{17, "}"}}}, {0x0943, {}}});
  Put(t, 0x0936, {{14, "'k"}, {15, "'"}}, {{0x091A, {{17, "\xF5"}}}, {kRa, {{17, "J"}}}, {0x0935, {{17, "\xFD"}}}});
  Put(t, 0x0938, {{14, "l"}, {15, "L"}}, {{0x0924, {{19, "\xF3"}}}, {kRa, {{17, "\xDA"}}}});
  Put(t, 0x0939, {{14, "g"}, {15, "\xBA"}},
      {{0x0928, {{17, "\xD0"}}}, {0x092E, {{17, "\xE3"}}}, {0x092F, {{17, "\xE1"}}}, {0x0935, {{17, "\xE0"}}},
       {0x0943, {{20, "\xE2"}}}});
  Put(t, 0x093F, {{7, "f"}, {8, "\xAF"}}, {{kRa, {{9, "\xA3"}, {10, "\xB2"}}}});
  Put(t, 0x0940, {{3, "h"}, {4, "\xB0"}}, {{kRa, {{5, "\xCB"}}}});
  Put(t, 0x0941, {{3, Choice("q", "\xF7", kKrishnaLowStems, "\xF9", kKrishnaRoundStems)}});
  Put(t, 0x0942, {{3, Choice("w", "\xFB", kKrishnaLowStems, "\xF8", kKrishnaRoundStems)}});
  Put(t, 0x0947, {{3, "s"}, {4, "\x97"}});
  Put(t, 0x0948, {{3, "S"}, {4, "\xAE"}});
  Singles(t, kWritePunctuation, {{0x0950, {"\xAC"}}});
  Singles(t, kWriteSign, {{0x0962, {"\xA6"}}});
  for (int digit = 1; digit <= 9; ++digit) {
    Singles(t, kWritePunctuation, {{0x0966 + digit, {std::string(1, static_cast<char>(0x8C + digit))}}});
  }
  Singles(t, kWritePunctuation, {{0x2014, {"\xB5"}}});
  // Inherited glyphs that Krishna reads otherwise.
  Put(t, 0x092D, {{14, "Hk"}, {15, "H"}});
  RangeRows(t, kWriteUntransformable, {0x2022});
  Put(t, 0x0916, {{14, "[k"}, {15, "["}});
  Put(t, 0x091F, {{14, "V"}}, {{0x091F, {{17, "\xEA"}}}, {0x0920, {{17, "\xEB"}}}});
  Put(t, 0x0928, {{14, "u"}, {15, "U"}}, {{0x0928, {{17, "\xE9"}}}});
  Put(t, 0x092A, {{14, "i"}, {15, "I"}}, {{kRa, {{17, "\xE7"}}}});
  Put(t, kRa, {{14, "j"}, {23, "Z"}}, {{0x0941, {{20, "#"}}}, {0x0942, {{20, ":"}}}});
  Put(t, 0x094D, {{22, "~"}}, {{0x092F, {{21, "\xEE"}}}, {kRa, {{21, SubscriptRa()}}}});
  return t;
}

RemWriteTable AgraDelta() {
  RemWriteTable t;
  RangeRows(t, kWriteUntransformable, {{0x0966, 0x096F}});
  Singles(t, kWritePunctuation, {{0x002A, {"\x8A"}}});
  Singles(t, kWriteCluster, {{0x090C, {"\xC8"}}});
  Put(t, 0x091E, {{14, "\xB4"}, {15, "\x8C"}});
  Put(t, 0x0926, {{14, "n"}},
      {{0x0917, {{17, "\xE5"}}}, {0x0926, {{17, "\xED"}}}, {0x0927, {{17, ")"}}}, {0x092D, {{17, "\x98"}}},
       {0x092F, {{17, "|"}}}, {kRa, {{17, "\xE6"}}}, {0x0935, {{17, "}"}}}, {0x0943, {{20, "\x82"}}}});
  Put(t, 0x0939, {{14, "g"}, {15, "\xBA"}},
      {{0x0928, {{17, "\xF5"}}}, {0x092E, {{17, "\xE3"}}}, {0x092F, {{17, "\xE1"}}}, {kRa, {{17, "\x96"}}},
       {0x0935, {{17, "\x87"}}}, {0x0943, {{20, "\xE2"}}}});
  Put(t, 0x093F, {{7, "f"}}, {{kRa, {{9, "\xA3"}}}});
  Put(t, 0x0947, {{3, "s"}, {4, "\x97"}});
  Put(t, 0x0948, {{3, "S"}, {4, "\xAE"}});
  Put(t, 0x0952, {{28, Choice("\xCD", "\xCE",
                              Bytes({')', 0x3E, 'K', 'b', 'q', 'w', '}', 0x82, 0x84, 0x87, 0x91, 0x98, 0x99, 0xA4,
                                     0xAA, 0xC3, 0xD1, 0xE0, 0xE1, 0xE2, 0xE3, 0xE5, 0xE6, 0xF0, 0xF5, 0xF6}))}});
  Singles(t, kWritePunctuation, {{0x2014, {"\xB5"}}});
  // Inherited glyphs that Agra reads otherwise.
  RangeRows(t, kWriteUntransformable, {0x0028, 0x003D, 0x0919});
  Put(t, 0x092D, {{14, "Hk"}, {15, "H"}});
  Put(t, 0x092B, {{14, "Q"}, {15, "\xB6"}});
  Put(t, 0x0916, {{14, "[k"}, {15, "["}});
  Put(t, 0x091F, {{14, "V"}}, {{0x091F, {{17, "\xEA"}}}, {0x0920, {{17, "\xEB"}}}});
  Put(t, 0x0920, {{14, "B"}});
  Put(t, 0x0921, {{14, "M"}}, {{0x0921, {{17, "\xCF"}}}, {0x0922, {{17, "\xEF"}}}});
  Put(t, 0x0928, {{14, "u"}, {15, "U"}}, {{0x0928, {{17, "\xE9"}}}});
  Put(t, 0x092A, {{14, "i"}, {15, "I"}}, {{kRa, {{17, "\xE7"}}}});
  Put(t, 0x0940, {{3, "h"}});
  Put(t, 0x094D, {{22, "~"}}, {{0x092F, {{21, "\xEE"}}}, {kRa, {{21, SubscriptRa()}}}});
  return t;
}

RemWriteTable Variant(RemWriteTable (*delta)()) { return WithDelta(DevLys010Base(), delta()); }

}  // namespace

RemWriteTable UNIDEV2DEVLYS010() { return DevLys010Base(); }
RemWriteTable UNIDEV2KRUTIDEV010() { return Variant(KrutiDev010Delta); }
RemWriteTable UNIDEV2KRUTIDEV040() { return Variant(KrutiDev040Delta); }
RemWriteTable UNIDEV2KRUTIDEV055() { return Variant(KrutiDev055Delta); }
RemWriteTable UNIDEV2KRUTIDEV060() { return Variant(KrutiDev060Delta); }
RemWriteTable UNIDEV2KRUTIDEV070() { return Variant(KrutiDev070Delta); }
RemWriteTable UNIDEV2KRUTIDEV080() { return Variant(KrutiDev080Delta); }
RemWriteTable UNIDEV2KRUTIDEV090() { return Variant(KrutiDev090Delta); }
RemWriteTable UNIDEV2KRUTIDEV100() { return Variant(KrutiDev100Delta); }
RemWriteTable UNIDEV2KRUTIDEV120() { return Variant(KrutiDev120Delta); }
RemWriteTable UNIDEV2KRUTIDEV130() { return Variant(KrutiDev130Delta); }
RemWriteTable UNIDEV2KRISHNA() { return Variant(KrishnaDelta); }
RemWriteTable UNIDEV2AGRA() { return Variant(AgraDelta); }

RemWriteTable RemingtonWritingTable(int nRemType) {
  static constexpr std::array<RemWriteTable (*)(), kRemFontCount> kProviders = {
      UNIDEV2DEVLYS010,   UNIDEV2KRUTIDEV010, UNIDEV2KRUTIDEV040, UNIDEV2KRUTIDEV055, UNIDEV2KRUTIDEV060,
      UNIDEV2KRUTIDEV070, UNIDEV2KRUTIDEV080, UNIDEV2KRUTIDEV090, UNIDEV2KRUTIDEV100, UNIDEV2KRUTIDEV120,
      UNIDEV2KRUTIDEV130, UNIDEV2KRISHNA,     UNIDEV2AGRA};
  if (nRemType < 1 || nRemType > kRemFontCount) throw std::out_of_range("no Remington font " + std::to_string(nRemType));
  return kProviders[static_cast<std::size_t>(nRemType - 1)]();
}

}  // namespace veltrana
