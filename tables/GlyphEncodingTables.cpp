// The encoding tables of the six glyph fonts: token maps, the four ligature
// maps of each Devanagari font and Sarvel97's placement tables. Sanskrit 98
// is Sanskrit 99 with its differences laid over it.
#include <utility>

#include "GlyphFontTables.h"
#include "TableBuilders.h"

namespace veltrana {

// Turns a string of space-separated two-digit upper-case hex pairs into raw bytes, one byte per
// pair. For example "6B 28 79" gives the three bytes 0x6B, 0x28 and 0x79, and "8C" gives the
// single byte 140. An empty string gives an empty result. Runs of spaces are skipped because they
// end no pair. A pair of one digit, or a run of three or more digits, throws
// std::invalid_argument, so a mistyped table row fails when the table is built.
std::string GlyphBytes(std::string_view hexPairs) {
  std::string bytes;
  int value = 0;
  int digits = 0;
  // The space added at the end makes the last pair end like every other one, so "6B 28" still
  // emits 0x28 even though no space follows it in the input.
  for (const char c : std::string(hexPairs) + " ") {
    if (c == ' ') {
      // A pair is emitted only when a separator ends exactly two digits. The check below then
      // rejects one digit or more than two, and a separator right after another separator passes
      // both checks and emits nothing.
      if (digits == 2) bytes.push_back(static_cast<char>(value));
      if (digits != 0 && digits != 2) throw std::invalid_argument("a glyph byte needs two hex digits");
      // Both counters are reset at every separator, so each pair is read from zero and never
      // carries digits over from the one before.
      value = digits = 0;
      continue;
    }
    // Only '0'–'9' and 'A'–'F' are accepted. Lower-case letters and any other character give -1
    // and are rejected on the next line.
    const int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
    if (digit < 0) throw std::invalid_argument("a glyph byte is written in upper-case hex");
    // The value builds up digit by digit: for "8C" it goes 8, then 8*16+12 = 140.
    value = value * 16 + digit;
    ++digits;
  }
  return bytes;
}

namespace {

using HexPairs = std::vector<std::pair<std::string, std::string>>;

// ---- Romanization fonts -------------------------------------------------------

void Actions(SimpleTable& table, SimpleAction action, const TextList& keys) {
  // Gives every key in the list a row holding only the given action and no glyph bytes. The keys
  // are added in list order.
  AddKeys(table, keys, SimpleRow{action});
}

// Token and glyph string pairs of action 3.
void Glyphs(SimpleTable& table, const HexPairs& rows) {
  // Each row's glyph text is parsed with GlyphBytes when the table is built, so a glyph written as
  // "63 68" becomes a two-byte output for its token.
  for (const auto& [token, glyphs] : rows) table.set(token, SimpleRow{kSimpleGlyphs, GlyphBytes(glyphs)});
}

// The ten ASCII digit strings in order. These are used as token keys and, through string
// concatenation, to build keys such as "[su0]".
TextList Digits() { return {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"}; }

// Takes the first list by value and appends the second in order. Duplicates are kept, and the
// caller's first list is left untouched.
TextList Joined(TextList keys, const TextList& more) {
  keys.insert(keys.end(), more.begin(), more.end());
  return keys;
}

// The tokens written as they stand in both ITRANS romanization fonts.
TextList ItransPlainTokens() {
  // The plain letters, tab, space, "OM", "AUM" and the ten digits shared by ITRANS2PALLADIO and
  // ITRANS2TRANSLIT98. Each of those tables marks them with kSimpleToken.
  return Joined({"\t", " ", "a", "i", "u", "e", "o", "k", "g", "c", "j", "t", "d", "n", "p", "b", "m", "y",
                 "r", "l", "v", "s", "h", "q", "z", "f", "OM", "AUM"},
                Digits());
}

}  // namespace

// Builds the romanization table for the OSTRIVAL source in a fixed order: invalid keys, plain
// tokens, capitals, glyph rows, the Om pair and then the line breaks. Most entries have a
// "+"-prefixed twin listed next to them.
SimpleTable OSTRIVAL2TRANS() {
  SimpleTable t;
  // The keys marked kSimpleInvalid. Most come in plain and "+" pairs, and bracketed keys such as
  // "[stk]" are listed whole.
  TextList invalid = {"aa", "+aa", "ao", "+ao", "aw", "+aw", "ue", "+ue", "Ue", "+Ue", "ea", "+ea", "Ea", "+Ea",
                      "eu", "+eu", "ei", "+ei", "oa", "+oa", "ou", "+ou", "oe", "+oe", "Oe", "+Oe", "MMM", "+MMM",
                      "Hu", "+Hu", "+H+u", "g^", "+g^", "J", "+J", "j^", "+j^", "d^", "+d^", "D^", "+D^", "b^",
                      "+b^", "Y", "+Y", "X", "+X", "=", ";", ":", "*", "[da]", "[dd]", "\\", "[dv]", "[dm]", "_",
                      "|", "[rg]", "[ra]", "R", "[stk]", "[sts]", "[stp]", "[stn]", "[yms]", "[yas]", "[ys]",
                      "[yks]", "[yc]", "[ykss]", "[ys2]", "[ys3]", "[yka]", "[yd]", "[bd2]", "[bd3]", "[rks]",
                      "[as]", "[yvs]", "[yvu]", "[yvur]", "[yva]", "[yvar]", "[yvut]", "[yvat]", "[yaa]", "[yab]",
                      "[yav]", "[yavt]", "[yt]", "[yalh]", "[yal]", "[yalr]", "[yaum]", "[n14]", "[n12]", "[n34]",
                      "[n116]", "[n18]", "[n316]", "[nqu]", "[npl]", "[nru]", "[nqn]"};
  // Adds "[su0]" through "[su9]" by joining each digit into the bracket pattern, instead of
  // writing out ten literals.
  for (const std::string& digit : Digits()) invalid.push_back("[su" + digit + "]");
  // Joined returns a new list, so the result is assigned back to `invalid` to keep the bracketed
  // keys added here.
  invalid = Joined(invalid, {"[sua]", "[suu]", "[suk]", "[sun]", "[sup]", "[sur]", "[suv]", "[su']", "[sc]",
                             "[scv]", "[sccv]", "[sc2]", "[sc3]", "[sc']", "[dp]", "[dg]", "[dc]", "[db]", "[xpr]",
                             "[xpl]", "[xdr]", "[xdl]", "[xcl]", "[xcr]"});
  // All the invalid keys collected above get the same kSimpleInvalid row.
  Actions(t, kSimpleInvalid, invalid);
  // The plain tokens of this table differ from ItransPlainTokens: this list has "'", ".", ".." and
  // "-", and it has no "q", "z", "f", "OM" or "AUM".
  Actions(t, kSimpleToken,
          Joined({"\t", " ", "a", "i", "u", "e", "o", "'", "k", "g", "c", "j", "t", "d", "n", "p", "b", "m", "y",
                  "r", "l", "v", "s", "h", ".", "..", "-"},
                 Digits()));
  // Each "+" key here is the capital form of a plain token from the list above.
  Actions(t, kSimpleCapital, {"+a", "+i", "+u", "+e", "+o", "+k", "+g", "+c", "+j", "+t", "+d", "+n", "+p", "+b",
                              "+m", "+y", "+r", "+l", "+v", "+s", "+h"});
  // Several "+" forms share the plain form's byte instead of having a capital glyph: "Hj", "+Hj"
  // and "+H+j" all give B0; "&" and "+&" give B2; "x" and "+x" give 96; "L" and "+L" give C2. The
  // key "jx" has no "+" twin.
  Glyphs(t, {{"A", "8C"},   {"+A", "CC"},   {"I", "B4"},     {"+I", "DA"},  {"U", "AA"},  {"+U", "DB"},
             {"q", "A8"},   {"+q", "E5"},   {"Q", "A9"},     {"+Q", "ED"},  {"M", "B5"},  {"+M", "F7"},
             {"MM", "BA"},  {"+MM", "F5"},  {"H", "FA"},     {"+H", "EE"},  {"Hj", "B0"}, {"+Hj", "B0"},
             {"+H+j", "B0"}, {"&", "B2"},   {"+&", "B2"},    {"z", "8B"},   {"+z", "9B"}, {"jx", "E4"},
             {"x", "96"},   {"+x", "96"},   {"T", "FF"},     {"+T", "E6"},  {"D", "B6"},  {"+D", "EB"},
             {"N", "F6"},   {"+N", "EF"},   {"f", "A7"},     {"+f", "EA"},  {"S", "B7"},  {"+S", "F3"},
             {"L", "C2"},   {"+L", "C2"}});
  // "O" and "+O" get kSimpleOm and no glyph bytes, so they map to no fixed byte in this table.
  Actions(t, kSimpleOm, {"O", "+O"});
  // The line-break rows are added last and carry only kSimpleLineBreak.
  AddLineBreaks(t, SimpleRow{kSimpleLineBreak});
  return t;
}

// Builds the ITRANS table for the Palladio font. Each ITRANS spelling and each alternate spelling
// of a letter gets its own row, and each such row has a "+" capital twin.
SimpleTable ITRANS2PALLADIO() {
  SimpleTable t;
  // ड़ has no glyph of its own in this font (E8 is vocalic rr), as in Translit 98.
  Actions(t, kSimpleInvalid, {"L^I", "+L^I", "LLI", "+LLI", ".c", "+.c", ".D", "+.D"});
  // Uses the plain token list shared with ITRANS2TRANSLIT98, so both tables pass the same letters
  // through unchanged.
  Actions(t, kSimpleToken, ItransPlainTokens());
  // The capital list covers every letter in ItransPlainTokens, including "+OM" and "+AUM".
  Actions(t, kSimpleCapital, {"+a", "+i", "+u", "+e", "+o", "+k", "+g", "+c", "+j", "+t", "+d", "+n", "+p",
                              "+b", "+m", "+y", "+r", "+l", "+v", "+s", "+h", "+q", "+z", "+f", "+OM", "+AUM"});
  // The avagraha has no capital: "+.a" is the plain 27, not the udatta D7.
  Glyphs(t, {{"A", "E4"},     {"+A", "C4"},     {"aa", "E4"},    {"+aa", "C4"},    {"I", "E9"},
             {"+I", "C9"},    {"ii", "E9"},     {"+ii", "C9"},   {"U", "FC"},      {"+U", "DC"},
             {"uu", "FC"},    {"+uu", "DC"},    {"R^i", "E5"},   {"+R^i", "C5"},   {"RRi", "E5"},
             {"+RRi", "C5"},  {"R^I", "E8"},    {"+R^I", "C8"},  {"RRI", "E8"},    {"+RRI", "C8"},
             {"L^i", "FF"},   {"+L^i", "DF"},   {"LLi", "FF"},   {"+LLi", "DF"},   {".n", "E0"},
             {"+.n", "C0"},   {".m", "E0"},     {"+.m", "C0"},   {"M", "E0"},      {"+M", "C0"},
             {".N", "F0"},    {"+.N", "D0"},    {"H", "F9"},     {"+H", "D9"},     {".a", "27"},
             {"+.a", "27"},   {"~N", "EC"},     {"+~N", "CC"},   {"N^", "EC"},     {"+N^", "CC"},
             {"ch", "63"},    {"+ch", "43"},    {"Ch", "63 68"}, {"+Ch", "43 68"}, {"cch", "63 68"},
             {"+cch", "43 68"}, {"GY", "6A EF"}, {"+GY", "4A EF"}, {"dny", "6A EF"}, {"+dny", "4A EF"},
             {"~n", "EF"},    {"+~n", "CF"},    {"JN", "EF"},    {"+JN", "CF"},    {"T", "F6"},
             {"+T", "D6"},    {"D", "F2"},      {"+D", "D2"},    {"N", "EB"},      {"+N", "CB"},
             {"w", "76"},     {"+w", "56"},     {"sh", "E7"},    {"+sh", "C7"},    {"Sh", "F1"},
             {"+Sh", "D1"},   {"shh", "F1"},    {"+shh", "D1"},  {"S", "F1"},      {"+S", "D1"},
             {"Z", "F1"},     {"+Z", "D1"},     {"x", "6B F1"},  {"+x", "4B F1"},  {"L", "F8"},
             {"+L", "D8"},    {"R", "F5"},      {"+R", "D5"},    {"K", "FB"},      {"+K", "FE"},
             {"G", "FA"},     {"+G", "DA"},     {"J", "7A"},     {"+J", "5A"},     {"{\\m+}", "F0"},
             {"+{\\m+}", "D0"}, {"\\_", "DE"},  {"\\'", "D7"},   {"\\''", "F7"}});
  // The line breaks are added last, as in the other romanization tables.
  AddLineBreaks(t, SimpleRow{kSimpleLineBreak});
  return t;
}

// Builds the ITRANS table for Translit 98. Unlike Palladio it has no "+" capital rows at all. "R",
// "K" and "G" are invalid here, and "L" shares B9 with "L^i" and "LLi".
SimpleTable ITRANS2TRANSLIT98() {
  SimpleTable t;
  // These keys have glyphs in the Palladio table but are rejected in this one.
  Actions(t, kSimpleInvalid, {"L^I", "LLI", ".c", "R", "K", "G", ".D", "{\\m+}"});
  Actions(t, kSimpleToken, ItransPlainTokens());
  // Alternate spellings share glyphs, for example "sh" gives FE while "Sh", "shh", "S" and "Z" all
  // give FF. "x" is written as two bytes, 6B followed by that FF.
  Glyphs(t, {{"A", "98"},   {"aa", "98"},   {"I", "9F"},     {"ii", "9F"},     {"U", "A8"},   {"uu", "A8"},
             {"R^i", "AE"}, {"RRi", "AE"},  {"R^I", "B2"},   {"RRI", "B2"},    {"L^i", "B9"}, {"LLi", "B9"},
             {".n", "D5"},  {".m", "D5"},   {"M", "D5"},     {".N", "D2"},     {"H", "D7"},   {".a", "27"},
             {"~N", "F0"},  {"N^", "F0"},   {"ch", "63"},    {"Ch", "63 68"},  {"cch", "63 68"},
             {"GY", "6A F1"}, {"dny", "6A F1"}, {"~n", "F1"}, {"JN", "F1"},      {"T", "F7"},   {"D", "FD"},
             {"N", "F5"},   {"w", "76"},    {"sh", "FE"},    {"Sh", "FF"},     {"shh", "FF"}, {"S", "FF"},
             {"Z", "FF"},   {"x", "6B FF"}, {"L", "B9"},     {"J", "7A"},      {"\\_", "B0"}, {"\\'", "A4"},
             {"\\''", "A7"}});
  // The line breaks are added after all token rows.
  AddLineBreaks(t, SimpleRow{kSimpleLineBreak});
  return t;
}

namespace {

// ---- Devanagari fonts -----------------------------------------------------------

struct TokenRow {
  // The token text to match in the source.
  std::string key;
  // The syllable class that tells the converter how to treat this token.
  SyllableClass cls;
  // Hex text for the first glyph form. When it is absent the row has no first form. When it is the
  // empty string it parses to an empty byte string, which is different from absent.
  std::optional<std::string> g1 = {};  // hex pairs
  // Hex text for the second glyph form, with the same rules as g1. Many rows give only g1.
  std::optional<std::string> g2 = {};
};

// Parses the hex text only when it is present, so an absent form stays std::nullopt instead of
// becoming an empty string.
std::optional<std::string> OptionalGlyphs(const std::optional<std::string>& hexPairs) {
  if (!hexPairs) return std::nullopt;
  return GlyphBytes(*hexPairs);
}

// Parses both glyph forms of each row and stores them under the row's key, in list order.
void Tokens(SyllableTable& table, const std::vector<TokenRow>& rows) {
  for (const TokenRow& row : rows) table.set(row.key, {row.cls, OptionalGlyphs(row.g1), OptionalGlyphs(row.g2)});
}

// "0" to "9", each its own byte, as rows of class `cls`.
void DigitTokens(SyllableTable& table, SyllableClass cls) {
  // Each digit's own character is used as its glyph bytes and is not parsed as hex. So "7" is
  // stored as the single byte '7' and has no second form.
  for (const std::string& digit : Digits()) table.set(digit, {cls, digit, std::nullopt});
}

// Parses both the key and the replacement of each row, so the map is matched and rewritten as raw
// glyph bytes and not as hex text.
LigatureMap Ligatures(const HexPairs& rows) {
  LigatureMap map;
  for (const auto& [key, replacement] : rows) map.set(GlyphBytes(key), GlyphBytes(replacement));
  return map;
}

// The rows that keep a base glyph string and replace the sign after it by
// one of its variants.
void SignVariants(LigatureMap& map, std::string_view sign, std::string_view variant, const TextList& bases) {
  // For example, sign "28", variant "AA" and base "D4" give the key bytes D4 28 and the
  // replacement D4 AA. A base may itself be several pairs, as "FF 5F" is, and then the key is FF
  // 5F 28.
  for (const std::string& base : bases) map.set(GlyphBytes(base + " " + std::string(sign)),
                                                GlyphBytes(base + " " + std::string(variant)));
}

// Maps each parsed glyph byte string to its integer measure.
GlyphMeasures Measures(const std::vector<std::pair<std::string, int>>& rows) {
  GlyphMeasures map;
  for (const auto& [glyph, measure] : rows) map.set(GlyphBytes(glyph), measure);
  return map;
}

// Gives every glyph in the list the same measure. This keeps the depth table short when many
// glyphs share a value.
void SameMeasure(GlyphMeasures& map, int measure, const TextList& glyphs) {
  for (const std::string& glyph : glyphs) map.set(GlyphBytes(glyph), measure);
}

}  // namespace

// Builds Sarvel97's token table. The tab row is added first, then the line-break rows with "\r\n",
// then the remaining tokens, and the digits come last. Vowel rows give a first and a second form;
// most consonants give both forms, and some give only one.
SyllableTable OSTRIVAL2SARVEL() {
  SyllableTable t;
  Tokens(t, {{"\t", kSylCopy}});
  AddLineBreaks(t, SyllableRow{kSylLineBreak, "\r\n", std::nullopt});
  // Some rows here carry no glyph at all. The "" key is a vowel with neither form, and "\\", "_"
  // and "|" have only a class. "+" has an empty first form, and "a" has "61" as its first form and
  // an empty second form.
  Tokens(t, {{" ", kSylCopy},
             {"-", kSylLiteral, "2D"},
             {"+", kSylLiteral, ""},
             {"\\", kSylSeparator},
             {"", kSylVowel},
             {"a", kSylVowel, "61", ""},
             {"A", kSylVowel, "61 3B", "3B"},
             {"i", kSylVowel, "94", "69"},
             {"I", kSylVowel, "E9", "49"},
             {"u", kSylVowel, "AC", "75"},
             {"U", kSylVowel, "E8", "55"},
             {"q", kSylVowel, "41", "4F"},
             {"Q", kSylVowel, "81", "BF"},
             {"w", kSylVowel, "6C 4F", "6C 4F"},
             {"W", kSylVowel, "6C BF", "6C BF"},
             {"e", kSylVowel, "45", "65"},
             {"o", kSylVowel, "61 6F", "6F"},
             {"ai", kSylVowel, "45 65", "77"},
             {"au", kSylVowel, "61 2A", "2A"},
             {"M", kSylModifier, "27"},
             {"MM", kSylModifier, "5C"},
             {"H", kSylModifier, "22"},
             {"Hj", kSylModifier, "8B"},
             {"'", kSylLiteral, "8C"},
             {"k", kSylConsonant, "6B", "4B"},
             {"kh", kSylConsonant, "25", "3A"},
             {"g", kSylConsonant, "67", "47"},
             {"gh", kSylConsonant, "60", "7E"},
             {"z", kSylConsonant, "9B"},
             {"c", kSylConsonant, "63", "43"},
             {"ch", kSylConsonant, "7A"},
             {"j", kSylConsonant, "6A", "4A"},
             {"jh", kSylConsonant, "5A"},
             {"x", kSylConsonant, "96", "48"},
             {"T", kSylConsonant, "24"},
             {"Th", kSylConsonant, "23"},
             {"D", kSylConsonant, "40"},
             {"Dh", kSylConsonant, "21"},
             {"N", kSylConsonant, "2C", "3C"},
             {"t", kSylConsonant, "74", "54"},
             {"th", kSylConsonant, "71", "51"},
             {"d", kSylConsonant, "64"},
             {"dh", kSylConsonant, "2F", "3F"},
             {"n", kSylConsonant, "6E", "4E"},
             {"p", kSylConsonant, "70", "50"},
             {"ph", kSylConsonant, "66", "46"},
             {"b", kSylConsonant, "62", "42"},
             {"bh", kSylConsonant, "2E", "3E"},
             {"m", kSylConsonant, "6D", "4D"},
             {"y", kSylConsonant, "79", "59"},
             {"r", kSylConsonant, "72"},
             {"l", kSylConsonant, "6C", "4C"},
             {"v", kSylConsonant, "76", "56"},
             {"f", kSylConsonant, "78", "58"},
             {"S", kSylConsonant, "57", "E3"},
             {"s", kSylConsonant, "73", "53"},
             {"h", kSylConsonant, "68"},
             {"L", kSylConsonant, "C2", "C0"},
             {"O", kSylLiteral, "D1"},
             {".", kSylLiteral, "29"},
             {"..", kSylLiteral, "D0"},
             {"_", kSylAnudatta},
             {"|", kSylUdatta},
             {"[db]", kSylLiteral, "E0"}});
  // Sarvel97 gives its digits the class kSylDigit, while ITRANS2SANSKRIT99 adds them as
  // kSylLiteral.
  DigitTokens(t, kSylDigit);
  return t;
}

// The first Sarvel97 ligature pass. Each key is a glyph byte sequence that this pass replaces with
// the glyph string on its right. Many keys contain 28, the join mark set in Sarvel97Font, between
// two consonant glyphs. Longer keys such as "24 28 24 28 79" sit next to their shorter prefixes
// "24 28 24".
LigatureMap OSTRIVAL2SARVELJOIN1() {
  return Ligatures({
      {"6B 28 79", "4B E4"}, {"4B 6B", "D4"}, {"4B 4B 79", "D4 E4"}, {"4B 74", "FF 5F"},
      {"4B 54 79", "FF 5F E4"}, {"4B 57", "3D"}, {"4B E3", "2B"}, {"4B 72", "A3"}, {"4B 72 28 79", "A3 E4"},
      {"47 6E", "A6"}, {"7E 6E", "DF"}, {"9B 28 79", "9B E4"}, {"9B 28 6B", "FB"}, {"9B 28 4B 74", "DB"},
      {"9B 28 4B 57", "CD"}, {"9B 28 67", "A9"}, {"9B 28 47 72", "A4"}, {"9B 28 60", "EC"}, {"9B 28 6D", "84"},
      {"9B 28 25", "C4"}, {"43 63", "B0"}, {"7A 28 79", "7A E4"}, {"4A 6A", "C6"}, {"4A 96", "44"},
      {"48 63", "8D"}, {"48 6A", "EF"}, {"24 28 79", "24 E4"}, {"24 28 24", "AF"}, {"24 28 24 28 79", "AF E4"},
      {"24 28 23", "9A"}, {"24 28 23 28 79", "9A E4"}, {"23 28 79", "23 E4"}, {"40 28 79", "40 E4"},
      {"40 28 40", "D3"}, {"40 28 40 28 79", "D3 E4"}, {"40 28 21", "97"}, {"40 28 21 28 79", "97 E4"},
      {"21 28 79", "21 E4"}, {"54 74", "FF"}, {"54 54", "E6"}, {"54 6E", "88"}, {"54 72", "5D"},
      {"54 72 28", "7D"}, {"64 28 67", "ED"}, {"64 28 47 79", "ED E4"}, {"64 28 60", "AB"},
      {"64 28 7E 79", "AB E4"}, {"64 28 64", "B6"}, {"64 28 2F", "F5"}, {"64 28 3F 79", "F5 E4"},
      {"64 28 62", "8A"}, {"64 28 42 79", "8A E4"}, {"64 28 2E", "BA"}, {"64 28 3E 79", "CE"}, {"64 28 6D", "B5"},
      {"64 28 79", "B4"}, {"64 28 72", "7B"}, {"64 28 72 28 79", "7B E4"}, {"64 28 76", "C3"},
      {"64 28 56 79", "C3 E4"}, {"3F 6E", "DD"}, {"3F 4E", "DE"}, {"4E 6E", "A5"}, {"50 74", "A2"},
      {"50 6E", "D2"}, {"4D 6E", "BB"}, {"58 63", "92"}, {"58 72", "C5"}, {"58 76", "90"}, {"E3 24", "B7"},
      {"E3 24 28 79", "B7 E4"}, {"E3 24 28 76", "82"}, {"E3 23", "CF"}, {"E3 23 28 79", "CF E4"},
      {"53 6E", "98"}, {"53 72", "A7"}, {"68 28 2C", "F0"}, {"68 28 3C 79", "F0 E4"}, {"68 28 6E", "F6"},
      {"68 28 4E 79", "F6 E4"}, {"68 28 6D", "F7"}, {"68 28 79", "E7"}, {"68 28 72", "EE"}, {"68 28 6C", "F1"},
      {"68 28 4C 79", "F1 E4"}, {"68 28 76", "D7"}, {"68 28 56 79", "D7 E4"},
  });
}

// The second Sarvel97 pass, whose keys end in 72 or 72 28. Some of its keys start with glyphs
// produced by the first pass; for example B7 from "E3 24" appears in "B7 28 72".
LigatureMap OSTRIVAL2SARVELJOIN2() {
  return Ligatures({
      {"28 72", "5B"}, {"2B 72", "3D 5B"}, {"3A 72", "25 5B"}, {"47 72", "67 5B"}, {"7E 72", "60 5B"},
      {"43 72", "63 5B"}, {"7A 28 72", "7A 5E"}, {"4A 72", "6A 5B"}, {"5A 28 72", "5A 89"}, {"48 72", "96 5B"},
      {"24 28 72", "24 5E"}, {"23 28 72", "23 5E"}, {"40 28 72", "40 5E"}, {"21 28 72", "21 5E"},
      {"3C 72", "2C 5B"}, {"E6 72", "FF 5B"}, {"51 72", "71 5B"}, {"3F 72", "2F 5B"}, {"4E 72", "6E 5B"},
      {"50 72", "70 5B"}, {"46 72", "66 89"}, {"46 72 28", "46 89"}, {"42 72", "62 5B"}, {"3E 72", "2E 5B"},
      {"4D 72", "6D 5B"}, {"59 72", "79 5B"}, {"4C 72", "6C 5E"}, {"4C 72 28", "4C 5E"}, {"56 72", "76 5B"},
      {"E3 72", "57 5B"}, {"B7 28 72", "B7 5E"}, {"CF 28 72", "CF 5E"}, {"C0 72", "C2 5E"},
  });
}

// The third pass only swaps the join mark 28 after the listed bases for AA or B1. All of these
// bases are outputs of OSTRIVAL2SARVELJOIN1, for example D4 from "4B 6B" and FB from "9B 28 6B".
LigatureMap OSTRIVAL2SARVELJOIN3() {
  LigatureMap map;
  SignVariants(map, "28", "AA", {"D4", "A3", "DB"});
  SignVariants(map, "28", "B1", {"FB", "A4", "84", "AF", "D3", "B7", "82", "F0", "F6", "EE", "F1"});
  return map;
}

// The fourth Sarvel97 pass. Each SignVariants call replaces a sign with one of its variants after
// a given set of bases; some bases are single glyphs and some, like "FF 5F", are two. The fixed
// ligature rows are set after all the variant rows.
LigatureMap OSTRIVAL2SARVELJOIN4() {
  LigatureMap map;
  SignVariants(map, "27", "D6", {"AC", "FB", "C4", "A9", "23", "40", "C3", "FC", "EE", "D7"});
  SignVariants(map, "27", "F9", {"6B", "A3", "DB", "66", "E5"});
  SignVariants(map, "28", "AA", {"6B", "D4", "FF 5F", "A3", "9B", "FB", "DB", "7A", "5A", "A2", "66"});
  SignVariants(map, "28", "B1", {"23", "40", "F5", "CF"});
  SignVariants(map, "49", "A1", {"6B", "D4", "A3", "DB", "5A", "66"});
  SignVariants(map, "49", "C7", {"9B", "FB", "CD", "C4", "A9", "A4", "EC", "84", "7A", "AF", "23", "40", "D3",
                                 "97", "C3", "82", "EE", "F1", "C2"});
  SignVariants(map, "4F", "C8", {"D4", "FF 5F", "A3", "9B", "FB", "DB", "CD", "C4", "A9", "A4", "EC", "84", "7A",
                                 "5A", "24", "AF", "9A", "23", "40", "D3", "97", "21", "ED", "B6", "F5", "8A", "BA",
                                 "C3", "A2", "66", "B7", "82", "CF", "F0", "F6", "EE", "F1", "D7", "C2"});
  SignVariants(map, "52", "9C", {"6B", "D5", "D4", "A3", "DB", "84", "5A", "66"});
  SignVariants(map, "52", "B3", {"9B", "FB", "95", "CD", "C4", "A9", "EC", "7A", "AF", "23", "40", "D3", "97",
                                 "EB", "B6", "8A", "BA", "26", "C3", "CF", "FA", "D7"});
  SignVariants(map, "55", "CB", {"6B", "D4", "FF 5F", "A3", "9B", "FB", "DB", "7A", "5A", "AF", "BA", "A2", "66"});
  SignVariants(map, "55", "86", {"CD", "C4", "A9", "A4", "84", "9A", "23", "40", "D3", "97", "B6", "F5", "5E",
                                 "B7", "82", "CF", "F0", "F1"});
  SignVariants(map, "65", "83", {"6B", "D4", "FF 5F", "A3", "5A", "66"});
  SignVariants(map, "65", "B9", {"9B", "FB", "DB", "CD", "C4", "A9", "A4", "EC", "84", "7A", "AF", "23", "C3"});
  SignVariants(map, "65", "BC", {"40", "D3", "97", "21", "AB", "B6", "8A", "BA", "82", "CF", "F0", "E7", "EE",
                                 "F1", "D7", "C2"});
  SignVariants(map, "75", "DA", {"6B", "D4", "FF 5F", "A3", "9B", "DB", "7A", "BA", "C3", "A2", "66", "5E"});
  SignVariants(map, "75", "9F", {"C4", "A4", "84", "24", "23", "97", "21", "C2"});
  SignVariants(map, "75", "91", {"A9", "5A", "AF", "40", "D3", "F5", "8A", "B7", "CF", "F0", "F6"});
  SignVariants(map, "77", "93", {"6B", "D4", "FF 5F", "A3", "DB", "5A", "66"});
  SignVariants(map, "77", "F8", {"9B", "FB", "CD", "C4", "A9", "A4", "EC", "84", "7A", "AF", "23", "40", "97",
                                 "EE", "F1"});
  SignVariants(map, "77", "D9", {"D3", "21", "B6", "8A", "BA", "82", "CF", "F0", "D7", "C2"});
  SignVariants(map, "BF", "F2", {"6B", "D4", "FF 5F", "A3", "9B", "FB", "DB", "7A", "5A", "F5", "A2", "66"});
  // Ligatures builds a separate map, so its rows are copied one by one into the variant map built
  // above.
  for (const auto& [key, replacement] : Ligatures({
           {"6B 4F", "D5"}, {"FB 75", "95"}, {"7A 5E 75", "BD"}, {"64 4F", "EB"}, {"64 BF", "B8"},
           {"7B 75", "26"}, {"72 75", "A8"}, {"72 75 27", "A8 F9"}, {"72 55", "E5"}, {"72 4F", "41 B3"},
           {"72 BF", "81 B3"}, {"78 4F", "EA"}, {"68 75", "F3"}, {"68 55", "F4"}, {"68 4F", "FA"},
           // reph and anusvara
           {"52 27", "7C"}, {"9C 27", "7C"}, {"B3 27", "7C"}, {"DC 27", "7C"},
           // the pre-base i before a ligature
           {"69 CD E4", "BE CD E4"}, {"69 CD 28 76", "AE CD 28 76"}, {"69 C4 28 6E", "AE C4 28 6E"},
           {"69 C4 E4", "AE C4 E4"}, {"69 A9 E4", "BE A9 E4"}, {"69 EC E4", "AE EC E4"}, {"69 43 6D", "BE 43 6D"},
           {"69 AF E4", "BE AF E4"}, {"69 21 E4", "BE 21 E4"}, {"69 21 28 76", "AE 21 28 76"},
           {"69 E7 28 76", "AE E7 28 76"},
       })) {
    // Each fixed row is set after the SignVariants rows, in the order listed.
    map.set(key, replacement);
  }
  return map;
}

// The width of each Sarvel97 glyph. Most are in the thousands. 5B, 5E, 89, 28, AA and AD all
// measure 7.
GlyphMeasures OSTRIVAL2SARVELWIDTH() {
  return Measures({
      {"6B", 4174}, {"4B", 6022}, {"D4", 4299}, {"5F", 2623}, {"A3", 3976}, {"3D", 6156}, {"2B", 5363},
      {"25", 6987}, {"3A", 7077}, {"67", 4306}, {"47", 3077}, {"A6", 4306}, {"60", 4775}, {"7E", 4059},
      {"DF", 4716}, {"9B", 4353}, {"FB", 3775}, {"DB", 4602}, {"CD", 3990}, {"C4", 4752}, {"A9", 4026},
      {"A4", 4155}, {"EC", 4188}, {"84", 4001}, {"63", 5178}, {"43", 5121}, {"B0", 5756}, {"7A", 4789},
      {"6A", 5610}, {"4A", 5011}, {"C6", 5668}, {"44", 4782}, {"5A", 4387}, {"96", 5903}, {"48", 7905},
      {"8D", 5654}, {"EF", 5654}, {"24", 2313}, {"AF", 3734}, {"9A", 2423}, {"23", 3932}, {"40", 4532},
      {"D3", 4096}, {"97", 4335}, {"21", 4152}, {"2C", 5456}, {"3C", 5143}, {"74", 3903}, {"54", 3297},
      {"FF", 5244}, {"E6", 4440}, {"88", 3895}, {"5D", 3991}, {"7D", 3971}, {"71", 5170}, {"51", 4960},
      {"64", 3260}, {"ED", 3236}, {"AB", 6152}, {"B6", 3773}, {"F5", 5976}, {"8A", 3661}, {"BA", 6451},
      {"CE", 6386}, {"B5", 4914}, {"B4", 5361}, {"7B", 3500}, {"C3", 3675}, {"2F", 5104}, {"3F", 4989},
      {"DD", 5119}, {"DE", 4850}, {"6E", 3617}, {"4E", 5143}, {"A5", 4775}, {"70", 3720}, {"50", 3341},
      {"A2", 3998}, {"D2", 4306}, {"66", 3947}, {"46", 5832}, {"62", 4760}, {"42", 4205}, {"2E", 5009},
      {"3E", 4674}, {"6D", 4203}, {"4D", 4205}, {"BB", 4716}, {"79", 4540}, {"59", 4169}, {"E4", 3383},
      {"72", 2144}, {"5B", 7}, {"5E", 7}, {"89", 7}, {"6C", 5998}, {"4C", 4689}, {"76", 4753}, {"56", 3788},
      {"78", 5771}, {"58", 4286}, {"92", 4928}, {"C5", 5566}, {"90", 4928}, {"57", 3903}, {"E3", 3546},
      {"B7", 3568}, {"82", 3495}, {"CF", 4338}, {"73", 5156}, {"53", 4528}, {"98", 6445}, {"A7", 6042},
      {"68", 3451}, {"F0", 4433}, {"F6", 4071}, {"F7", 6049}, {"E7", 6071}, {"EE", 4291}, {"F1", 4870},
      {"D7", 4213}, {"C2", 5929}, {"C0", 6865}, {"28", 7}, {"AA", 7}, {"AD", 7},
  });
}

// The width bands for choosing the pre-base glyph when font.widthChoice is on. The bands follow
// each other without gaps, since each upper bound is the next band's lower bound. The last band
// has no upper bound. For example, a width of 4000 lies inside the 3236–4203 band, which gives 69.
std::vector<WidthBand> OSTRIVAL2SARVELI() {
  return {{2144, 3236, GlyphBytes("E1")}, {3236, 4203, GlyphBytes("69")}, {4203, 5668, GlyphBytes("C9")},
          {5668, 7449, GlyphBytes("B2")}, {7449, 9192, GlyphBytes("E2")}, {9192, 9422, GlyphBytes("BE")},
          {9422, std::nullopt, GlyphBytes("AE")}};
}

// Sarvel97's depth table, which gives each listed glyph a depth of 2, 3 or 4. Every glyph used in
// a width band (E1, 69, C9, B2, E2, BE, AE) has depth 3 here, and the join mark 28 with its
// variants AA and B1 has depth 4.
GlyphMeasures OSTRIVAL2SARVELDEPTH() {
  GlyphMeasures map;
  // Only 72 gets depth 2.
  SameMeasure(map, 2, {"72"});
  SameMeasure(map, 3, {"61", "69", "AE", "B2", "BE", "C9", "E1", "E2", "49", "A1", "C7", "E8", "41", "6F", "2A",
                       "22", "8B", "6B", "4B", "D4", "5F", "A3", "3D", "2B", "25", "47", "7E", "9B", "DB", "C4",
                       "A4", "EC", "84", "63", "43", "B0", "7A", "6A", "4A", "C6", "96", "48", "8D", "EF", "23",
                       "21", "2C", "3C", "54", "A0", "FF", "E6", "7D", "71", "51", "AB", "F5", "BA", "CE", "B5",
                       "B4", "2F", "3F", "DD", "DE", "4E", "50", "66", "46", "42", "5A", "3E", "4D", "E4", "59",
                       "E5", "6C", "4C", "56", "78", "58", "92", "C5", "90", "E3", "73", "53", "98", "A7", "F7",
                       "C2", "C0", "D1", "E0"});
  // Also lists the join-mark variants AA, AD and B1 next to 28 itself.
  SameMeasure(map, 4, {"94", "E9", "75", "91", "9F", "DA", "55", "86", "CB", "4F", "8E", "C8", "81", "BF", "F2",
                       "45", "D5", "95", "BD", "44", "EB", "B8", "B6", "8A", "26", "52", "EA", "F3", "FC", "F4",
                       "FE", "FA", "F0", "F6", "E7", "EE", "F1", "D7", "28", "AA", "AD", "B1"});
  return map;
}

// The four anudatta glyphs assigned to font.anudatta in Sarvel97Font, each parsed separately into
// its own one-byte string.
TextList OSTRIVAL2SARVELANU() { return {GlyphBytes("85"), GlyphBytes("9D"), GlyphBytes("99"), GlyphBytes("8F")}; }

// Builds the Sanskrit 99 token table in three groups: the tab and line breaks first, then the main
// ITRANS rows, then the digits as literals, then a final group of nukta-style consonants and extra
// literals. Alternate ITRANS spellings share the same glyphs, for example "A" and "aa", or "Sh",
// "shh", "S" and "Z".
SyllableTable ITRANS2SANSKRIT99() {
  SyllableTable t;
  Tokens(t, {{"\t", kSylCopy}});
  AddLineBreaks(t, SyllableRow{kSylLineBreak, "\r\n", std::nullopt});
  // The "" key is a vowel whose first form is empty and whose second form is 21, the join mark set
  // in SanskritFont. "a" has the reverse pattern, 41 and an empty second form.
  Tokens(t, {{" ", kSylCopy},
             {"_", kSylSeparator},
             {"{}", kSylSeparator},
             {"", kSylVowel, "", "21"},
             {"a", kSylVowel, "41", ""},
             {"A", kSylVowel, "41 61", "61"},
             {"aa", kSylVowel, "41 61", "61"},
             {"i", kSylVowel, "23", "69"},
             {"I", kSylVowel, "24", "49"},
             {"ii", kSylVowel, "24", "49"},
             {"u", kSylVowel, "25", "75"},
             {"U", kSylVowel, "5E", "55"},
             {"uu", kSylVowel, "5E", "55"},
             {"R^i", kSylVowel, "5C", "26"},
             {"RRi", kSylVowel, "5C", "26"},
             {"R^I", kSylVowel, "A7", "A8"},
             {"RRI", kSylVowel, "A7", "A8"},
             {"L^i", kSylClusterSign, "A4"},
             {"LLi", kSylClusterSign, "A4"},
             {"L^I", kSylClusterSign, "A5"},
             {"LLI", kSylClusterSign, "A5"},
             {"e", kSylVowel, "40", "65"},
             {"o", kSylVowel, "41 61 65", "61 65"},
             {"ai", kSylVowel, "40 65", "45"},
             {"au", kSylVowel, "41 61 45", "61 45"},
             {".n", kSylModifier, "3C"},
             {".m", kSylModifier, "3C"},
             {"M", kSylModifier, "3C"},
             {".N", kSylModifier, "7E"},
             {"H", kSylModifier, "3E"},
             {".a", kSylLiteral, "3D"},
             {".c", kSylModifier, "A3"},
             {"k", kSylConsonant, "6B", "4B"},
             {"kh", kSylConsonant, "6F", "4F"},
             {"g", kSylConsonant, "67", "47"},
             {"gh", kSylConsonant, "22", "B8"},
             {"~N", kSylConsonant, "27"},
             {"N^", kSylConsonant, "27"},
             {"ch", kSylConsonant, "63", "43"},
             {"c", kSylConsonant, "63", "43"},
             {"Ch", kSylConsonant, "44"},
             {"cch", kSylConsonant, "44"},
             {"j", kSylConsonant, "6A", "4A"},
             {"GY", kSylConsonant, "7D"},
             {"dny", kSylConsonant, "7D"},
             {"jh", kSylConsonant, "48"},
             {"~n", kSylConsonant, "7C", "C1"},
             {"JN", kSylConsonant, "7C", "C1"},
             {"T", kSylConsonant, "71"},
             {"Th", kSylConsonant, "51"},
             {"D", kSylConsonant, "66"},
             {"Dh", kSylConsonant, "46"},
             {"N", kSylConsonant, "5B", "7B"},
             {"t", kSylConsonant, "74", "54"},
             {"th", kSylConsonant, "77", "57"},
             {"d", kSylConsonant, "64"},
             {"dh", kSylConsonant, "78", "58"},
             {"n", kSylConsonant, "6E", "4E"},
             {"p", kSylConsonant, "70", "50"},
             {"ph", kSylConsonant, "29", "E1"},
             {"b", kSylConsonant, "62", "42"},
             {"bh", kSylConsonant, "C9", "5F"},
             {"m", kSylConsonant, "6D", "4D"},
             {"y", kSylConsonant, "79", "59"},
             {"r", kSylConsonant, "72"},
             {"l", kSylConsonant, "6C", "4C"},
             {"v", kSylConsonant, "76", "56"},
             {"w", kSylConsonant, "76", "56"},
             {"sh", kSylConsonant, "7A", "5A"},
             {"Sh", kSylConsonant, "3B", "3A"},
             {"shh", kSylConsonant, "3B", "3A"},
             {"S", kSylConsonant, "3B", "3A"},
             {"Z", kSylConsonant, "3B", "3A"},
             {"x", kSylConsonant, "5D", "FA"},
             {"s", kSylConsonant, "73", "53"},
             {"h", kSylConsonant, "68"},
             {"L", kSylConsonant, "A6"},
             {"OM", kSylLiteral, "60"},
             {"AUM", kSylLiteral, "60"},
             {".", kSylLiteral, "2C"},
             {"..", kSylLiteral, "2E"},
             {"|", kSylLiteral, "2C"},
             {"||", kSylLiteral, "2E"},
             {"\\_", kSylLiteral, "2F"},
             {"\\'", kSylLiteral, "3F"},
             {"\\''", kSylLiteral, "9A"},
             {"{\\m+}", kSylLiteral, "87"}});
  // The digits pass through as literal rows holding their own characters.
  DigitTokens(t, kSylLiteral);
  // Most of these consonants put a prefix glyph (88 or 96) before a base glyph that appears in the
  // main group; for example "q" is 88 with k's forms 6B/4B. ".D" and ".Dh" have only a first form.
  Tokens(t, {{"-", kSylLiteral, "2D"},
             {"R", kSylLiteral, "95"},
             {"q", kSylConsonant, "88 6B", "88 4B"},
             {"K", kSylConsonant, "88 6F", "88 4F"},
             {"G", kSylConsonant, "88 67", "88 47"},
             {"z", kSylConsonant, "88 6A", "88 4A"},
             {"J", kSylConsonant, "88 6A", "88 4A"},
             {".D", kSylConsonant, "96 66"},
             {".Dh", kSylConsonant, "96 46"},
             {"f", kSylConsonant, "88 29", "88 E1"}});
  return t;
}

// Sanskrit 98 is the Sanskrit 99 table with these five rows laid over it through WithDelta. In the
// delta, "-" gives A3, which is also the error mark Sanskrit98Font passes to SanskritFont.
SyllableTable ITRANS2SANSKRIT98() {
  SyllableTable delta;
  Tokens(delta, {{".c", kSylModifier, "8D"},
                 {"jh", kSylConsonant, "48", "C0"},
                 {"bh", kSylConsonant, "2D", "5F"},
                 {"-", kSylLiteral, "A3"},
                 {"R", kSylLiteral, "9D"}});
  return WithDelta(ITRANS2SANSKRIT99(), delta);
}

// The first Sanskrit 99 ligature pass. Keys join consonant glyphs, often through the join mark 21,
// and map them to a single glyph or to a glyph followed by a post form. Many keys that end in 79
// map to the shorter ligature plus 28; for example "71 21 71 21 79" gives "94 28".
LigatureMap ITRANS2SANSKRIT99JOIN1() {
  return Ligatures({
      {"4B A4", "84"}, {"4B 6B", "8A"}, {"4B 4B 72", "4B B3"}, {"4B 63", "8B"}, {"4B 74", "B4"},
      {"4B 54", "AE"}, {"4B 54 79", "AE 28"}, {"4B 54 72", "B1"}, {"4B 6E", "B2"}, {"4B 4E 72", "4B DC"},
      {"4B 79", "4B 28"}, {"4B 72", "B3"}, {"4B 72 21 79", "B3 28"}, {"4B 6C", "AC"}, {"4B 3B", "5D"},
      {"4B 3A", "FA"}, {"4B 3A 72", "5D 2B"}, {"4F 72", "B5"}, {"47 6E", "B6"}, {"47 4E 72", "47 DC"},
      {"47 72", "A2"}, {"B8 6E", "B9"}, {"B8 4E 72", "B8 DC"}, {"B8 72", "BA"}, {"27 21 6B", "BB"},
      {"27 21 4B 74", "93"}, {"27 21 6F", "8C"}, {"27 21 67", "BC"}, {"43 63", "BD"}, {"44 21 72", "C0"},
      {"4A 6A", "BE"}, {"4A 4A 72", "4A BF"}, {"4A 7C", "7D"}, {"4A 72", "BF"}, {"C1 63", "C2"}, {"C1 6A", "C3"},
      {"C1 4A 72", "C1 BF"}, {"C1 72", "7C 2B"}, {"71 21 79", "71 28"}, {"71 21 71", "94"},
      {"71 21 71 21 79", "94 28"}, {"51 21 79", "51 28"}, {"66 21 79", "66 28"}, {"46 21 79", "46 28"},
      {"7B 72", "5B 2B"}, {"54 74", "C4"}, {"54 54", "C5"}, {"54 54 72", "54 C7"}, {"54 6E", "C6"},
      {"54 4E 72", "54 DC"}, {"54 72", "C7"}, {"54 72 21", "C8"}, {"57 72", "77 2B"}, {"64 21 67", "CC"},
      {"64 21 47 79", "CC 28"}, {"64 21 47 72", "CD"}, {"64 21 22", "98"}, {"64 21 B8 79", "98 28"},
      {"64 21 64", "CE"}, {"64 21 44 79", "CE 28"}, {"64 21 78", "CF"}, {"64 21 58 79", "CF 28"},
      {"64 21 6E", "D0"}, {"64 21 62", "D3"}, {"64 21 42 79", "D3 28"}, {"64 21 C9", "D1"}, {"64 21 6D", "D2"},
      {"64 21 79", "2A"}, {"64 21 72", "D4"}, {"64 21 72 21 79", "D5"}, {"64 21 76", "D6"}, {"64 21 56 79", "99"},
      {"58 6E", "D7"}, {"58 4E 72", "58 DC"}, {"58 72", "D8"}, {"4E 54 72", "D9"}, {"4E 6E", "DA"},
      {"4E 4E", "DB"}, {"4E 4E 72", "DB 72"}, {"4E 72", "DC"}, {"50 74", "DD"}, {"50 54", "DE"},
      {"50 54 72", "50 C7"}, {"50 6E", "DF"}, {"50 4E 72", "50 DC"}, {"50 72", "E0"}, {"42 6A", "E2"},
      {"42 4A 72", "42 BF"}, {"42 6E", "E3"}, {"42 4E 72", "42 DC"}, {"42 72", "E4"}, {"5F 6E", "E5"},
      {"5F 4E 72", "5F DC"}, {"5F 72", "E6"}, {"4D 6E", "E7"}, {"4D 4E 72", "4D DC"}, {"4D 72", "E8"},
      {"4C 6C", "91"}, {"4C 4C", "91 89"}, {"4C 4C 72", "91 21 72"}, {"4C 72", "6C 2B"}, {"56 6E", "EB"},
      {"56 4E 72", "56 DC"}, {"56 72", "EC"}, {"5A 63", "ED"}, {"5A 6E", "EE"}, {"5A 4E 72", "5A DC"},
      {"5A 72", "EF"}, {"5A 6C", "F0"}, {"5A 76", "F1"}, {"5A 56 72", "5A EC"}, {"3A 71", "F2"},
      {"3A 71 21 79", "F2 28"}, {"3A 51", "F3"}, {"3A 51 21 79", "F3 28"}, {"3A 72", "3B 2B"},
      {"53 54 72", "F4"}, {"53 6E", "F5"}, {"53 4E 72", "53 DC"}, {"53 72", "F6"}, {"68 21 5B", "9F"},
      {"68 21 7B 79", "9F 28"}, {"68 21 6E", "FB"}, {"68 21 4E 79", "FB 28"}, {"68 21 6D", "FC"},
      {"68 21 79", "FD"}, {"68 21 72", "FF"}, {"68 21 6C", "92"}, {"68 21 4C 79", "92 28"}, {"68 21 76", "FE"},
      {"68 21 56 79", "FE 28"},
  });
}

// Laid over Sanskrit 99's first pass. The second argument adds or replaces rows, and the third
// gives keys parsed the same way as the `removed` list in ITRANS2SANSKRIT98JOIN4. The new glyphs
// AD, 95 and 8F come out of this pass and are handled again in the later Sanskrit 98 passes.
LigatureMap ITRANS2SANSKRIT98JOIN1() {
  // ṭ + ṭh: the font's own ṭṭh glyph 95, with its halant form and its ya
  // post form, so that no consonant is dropped.
  return WithDelta(ITRANS2SANSKRIT99JOIN1(),
                   Ligatures({{"4B 74", "AD"}, {"4F 6E", "B4"}, {"4F 4E 72", "4F DC"}, {"27 21 79", "27 28"},
                              {"43 72", "90"}, {"44 21 79", "44 28"}, {"71 21 51", "95"}, {"71 21 51 21", "95 89"},
                              {"71 21 51 21 79", "95 28"}, {"57 6E", "C9"}, {"57 4E 72", "57 DC"},
                              {"64 21 64 21 79", "CE 28"}, {"64 21 2D", "D1"}, {"64 21 5F 79", "D1 28"},
                              {"E1 72", "8F"}, {"3A 51 72", "3B 2B"}}),
                   {GlyphBytes("44 21 72"), GlyphBytes("51 21 79"), GlyphBytes("64 21 44 79"),
                    GlyphBytes("64 21 C9"), GlyphBytes("4C 4C"), GlyphBytes("3A 72")});
}

// The second Sanskrit 99 pass has a single row, which turns the join mark 21 before 72 into 2B.
LigatureMap ITRANS2SANSKRIT99JOIN2() { return Ligatures({{"21 72", "2B"}}); }
// Sanskrit 98 has no second-pass differences, so it rebuilds the Sanskrit 99 map.
LigatureMap ITRANS2SANSKRIT98JOIN2() { return ITRANS2SANSKRIT99JOIN2(); }

namespace {

// The halant forms that replace the join mark 21 after a glyph.
LigatureMap SanskritHalantForms(const TextList& with9C, const TextList& with89) {
  LigatureMap map;
  SignVariants(map, "21", "9C", with9C);
  SignVariants(map, "21", "89", with89);
  return map;
}

}  // namespace

// Most bases here are consonant glyphs from ITRANS2SANSKRIT99 or ligatures from
// ITRANS2SANSKRIT99JOIN1, for example B3 from "4B 72" and C0 from "44 21 72".
LigatureMap ITRANS2SANSKRIT99JOIN3() {
  return SanskritHalantForms({"6B", "8A", "8B", "B1", "B2", "B3", "AC", "27", "44", "71", "51", "66", "46", "64",
                              "CD", "29", "F2", "F3", "68", "FF", "A6"},
                             {"BB", "93", "8C", "BC", "C0", "94", "CC", "98", "CE", "CF", "D0", "D3", "D1", "D4",
                              "D6", "91", "9F", "FB", "92", "FE"});
}

// Compared with Sanskrit 99, this drops 44 and C0, whose key "44 21 72" is listed in
// ITRANS2SANSKRIT98JOIN1's third argument. It adds 8F and 95, which ITRANS2SANSKRIT98JOIN1
// produces from "E1 72" and "71 21 51".
LigatureMap ITRANS2SANSKRIT98JOIN3() {
  return SanskritHalantForms({"6B", "8A", "8B", "B1", "B2", "B3", "AC", "27", "71", "51", "66", "46", "64", "CD",
                              "29", "F2", "F3", "68", "FF", "A6", "8F"},
                             {"BB", "93", "8C", "BC", "94", "CC", "98", "CE", "CF", "D0", "D3", "D1", "D4", "D6",
                              "91", "9F", "FB", "92", "FE", "95"});
}

// The fourth Sanskrit 99 pass. Each SignVariants call picks a sign variant by the base before it,
// for example 55 becomes AA after 6B but 83 after AC. The fixed ligature rows are set after all
// the variant rows.
LigatureMap ITRANS2SANSKRIT99JOIN4() {
  LigatureMap map;
  SignVariants(map, "21", "9C", {"72"});
  SignVariants(map, "21", "89", {"2B", "B3"});
  SignVariants(map, "26", "AB", {"6B", "8A", "8B", "B4", "B2", "27", "29"});
  SignVariants(map, "26", "AF", {"AC", "BB", "93", "8C", "BC", "94", "CC", "98", "CE", "CF", "D0", "D3", "D1",
                                 "D6", "9F", "FB", "92", "FE"});
  // The only modifier variant here: 3C after the glyph 49 becomes 97.
  SignVariants(map, "3C", "97", {"49"});
  SignVariants(map, "55", "AA", {"6B", "8A", "8B", "B4", "B1", "B2", "B3", "27", "71", "94", "51", "66", "46",
                                 "29", "F2", "F3"});
  SignVariants(map, "55", "83", {"AC", "BB", "93", "8C", "BC", "C0", "CC", "CD", "98", "CE", "CF", "D0", "D3",
                                 "D1", "D4", "D6", "2B", "9F", "FB", "FF", "92", "FE"});
  SignVariants(map, "75", "85", {"6B", "8A", "8B", "B4", "B1", "B2", "B3", "27", "29"});
  SignVariants(map, "75", "82", {"AC", "BB", "93", "8C", "BC", "C0", "94", "CC", "CD", "98", "CE", "CF", "D0",
                                 "D3", "D1", "D4", "D6", "2B", "9F", "FB", "FF", "92", "FE"});
  SignVariants(map, "A8", "A9", {"6B", "8A", "8B", "B4", "B2", "27", "29"});
  SignVariants(map, "A8", "B0", {"AC", "BB", "93", "8C", "BC", "94", "64", "CC", "98", "CE", "CF", "D0", "D3",
                                 "D1", "D6", "68", "9F", "FB", "92", "FE"});
  // The fixed rows come from a separate map and are copied one by one into the variant map, after
  // all the variant rows.
  for (const auto& [key, replacement] :
       Ligatures({{"64 75", "CA"}, {"64 55", "CB"}, {"64 26", "86"}, {"72 75", "E9"}, {"72 55", "EA"},
                  {"72 26", "5C 52"}, {"72 A8", "A7 52"}, {"52 3C", "A1"}, {"68 75", "F7"}, {"68 55", "F8"},
                  {"68 26", "F9"}})) {
    // Each fixed row is set after the variant rows, in the order listed.
    map.set(key, replacement);
  }
  return map;
}

// Sanskrit 98's fourth pass is Sanskrit 99's, with a key list and a delta laid over it. The key
// list names the sign rows after C0 and B4: C0 is tied to the key "44 21 72" listed in
// ITRANS2SANSKRIT98JOIN1's third argument, and that pass gives B4 from "4F 6E" instead of "4B 74".
// The delta gives sign variants for AD, 95 and 8F, the glyphs added by ITRANS2SANSKRIT98JOIN1.
LigatureMap ITRANS2SANSKRIT98JOIN4() {
  TextList removed = {GlyphBytes("C0 75"), GlyphBytes("C0 55")};
  // Builds the four keys B4 26, B4 55, B4 75 and B4 A8 by joining each sign's hex after "B4 "
  // before parsing.
  for (const char* sign : {"26", "55", "75", "A8"}) removed.push_back(GlyphBytes(std::string("B4 ") + sign));
  const LigatureMap delta = Ligatures({{"6B 21", "6B 9C"}, {"44 21", "44 9C"}, {"AD 75", "AD 85"},
                                      {"AD 55", "AD AA"}, {"AD 26", "AD AB"}, {"AD A8", "AD A9"},
                                      {"95 75", "95 82"}, {"95 55", "95 AA"}, {"95 26", "95 AF"},
                                      {"95 A8", "95 B0"}, {"8F 75", "8F 85"}, {"8F 55", "8F AA"}});
  // The TextList is copied into the std::vector<Key> that WithDelta takes as its third argument.
  return WithDelta(ITRANS2SANSKRIT99JOIN4(), delta, std::vector<Key>(removed.begin(), removed.end()));
}

// Puts together everything Sarvel97 needs. The four ligature maps are stored in pass order, and
// the join mark 28 and the reph 52 are the bytes those maps are keyed on. The error mark 2D is
// also the glyph of the "-" token. Width choice is turned on along with the width table and bands,
// and the depth, anudatta and udatta glyphs are set.
SyllabicFont Sarvel97Font() {
  SyllabicFont font;
  font.tokens = OSTRIVAL2SARVEL();
  font.ligatures = {OSTRIVAL2SARVELJOIN1(), OSTRIVAL2SARVELJOIN2(), OSTRIVAL2SARVELJOIN3(), OSTRIVAL2SARVELJOIN4()};
  font.joinMark = GlyphBytes("28");
  font.reph = GlyphBytes("52");
  font.errorMark = GlyphBytes("2D");
  font.widths = OSTRIVAL2SARVELWIDTH();
  font.bands = OSTRIVAL2SARVELI();
  font.widthChoice = true;
  font.depths = OSTRIVAL2SARVELDEPTH();
  font.anudatta = OSTRIVAL2SARVELANU();
  font.udatta = GlyphBytes("D8");
  font.udattaAfter = GlyphBytes("CC");
  return font;
}

namespace {

// The Sanskrit fonts join with "!" and have no width choice or accents of
// their own.
SyllabicFont SanskritFont(SyllableTable tokens, std::array<LigatureMap, 4> ligatures, std::string errorMark) {
  SyllabicFont font;
  font.tokens = std::move(tokens);
  font.ligatures = std::move(ligatures);
  font.joinMark = GlyphBytes("21");
  font.reph = GlyphBytes("52");
  font.errorMark = std::move(errorMark);
  return font;
}

}  // namespace

// Sanskrit 99 uses 2D as its error mark, the same byte as its "-" token.
SyllabicFont Sanskrit99Font() {
  return SanskritFont(ITRANS2SANSKRIT99(),
                      {ITRANS2SANSKRIT99JOIN1(), ITRANS2SANSKRIT99JOIN2(), ITRANS2SANSKRIT99JOIN3(),
                       ITRANS2SANSKRIT99JOIN4()},
                      GlyphBytes("2D"));
}

// Sanskrit 98 passes its four Sanskrit 98 ligature passes. Its second pass is the same map
// Sanskrit 99 uses.
SyllabicFont Sanskrit98Font() {
  // The font's hyphen: FF is its h-ra ligature, which would read as a letter.
  return SanskritFont(ITRANS2SANSKRIT98(),
                      {ITRANS2SANSKRIT98JOIN1(), ITRANS2SANSKRIT98JOIN2(), ITRANS2SANSKRIT98JOIN3(),
                       ITRANS2SANSKRIT98JOIN4()},
                      GlyphBytes("A3"));
}

}  // namespace veltrana
