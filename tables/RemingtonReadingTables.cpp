// The reading tables of the Remington fonts: glyph bytes to Unicode
// Devanagari. DevLys 010 is the base; every other font is the base with its
// delta laid over it. Rows are grouped by action, as the fonts' charts list
// them.
#include <array>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <vector>

#include "RemingtonTables.h"

namespace veltrana {
namespace {

// A row as written in the lists below: the key's bytes and the code points it reads as, in order.
struct KeyCodes {
  std::string key;
  std::vector<CodePoint> codes;  // a, b, c
};

// Builds a row of `action` whose a, b and c take the first, second and third code points; fields
// with no code point stay empty, so an empty list gives a row with only its action.
RemReadRow ReadRow(int action, const std::vector<CodePoint>& codes) {
  RemReadRow row{action, {}, {}, {}};
  // Codes past the third are dropped, so a list may hold at most three to be read in full.
  if (codes.size() > 0) row.a = codes[0];
  if (codes.size() > 1) row.b = codes[1];
  if (codes.size() > 2) row.c = codes[2];
  return row;
}

// Rows of one action whose keys stand for code points.
void Rows(RemReadTable& table, int action, std::initializer_list<KeyCodes> rows) {
  // Each key is stored as its own one-row entry of the given action, in list order.
  for (const KeyCodes& row : rows) table.set(row.key, ReadRow(action, row.codes));
}

// One-byte keys of an action that takes no code points (invalid, copy).
void ByteKeys(RemReadTable& table, int action, std::initializer_list<int> bytes) {
  // Each int is narrowed to one char, so 0xFF gives the single-byte key 0xFF; the row carries only
  // the action, with a, b and c empty.
  for (const int byte : bytes) table.set(std::string(1, static_cast<char>(byte)), RemReadRow{action, {}, {}, {}});
}

// Ten keys for the ten digits starting at `firstCode`: the bytes from
// `firstByte` on, each a punctuation row.
void DigitRun(RemReadTable& table, int firstByte, CodePoint firstCode) {
  // Byte firstByte + digit reads as code firstCode + digit: for example AsciiDigitRun maps byte
  // 0x83 + 4 = 0x87 to '0' + 4, the ASCII 4.
  for (int digit = 0; digit < 10; ++digit) {
    table.set(std::string(1, static_cast<char>(firstByte + digit)), ReadRow(kReadPunctuation, {firstCode + digit}));
  }
}

// "0" to "9" read as the Devanagari digits.
void DevanagariDigitRun(RemReadTable& table) { DigitRun(table, '0', 0x0966); }
// 0x83 to 0x8C read as the ASCII digits.
void AsciiDigitRun(RemReadTable& table) { DigitRun(table, 0x83, '0'); }

// The full table of the base font: every other font starts from this and only lists its
// differences, so a change here reaches every font whose delta does not set the same key.
RemReadTable DevLys010Base() {
  RemReadTable t;
  // Bytes the base font has no glyph for; they carry the invalid action with no code points.
  ByteKeys(t, kReadInvalid,
           {0x7F, 0x80, 0x81, 0x8D, 0x8E, 0x8F, 0x90, 0x91, 0x94, 0x95, 0x9A, 0x9C, 0x9D, 0x9E, 0xA0, 0xA6, 0xAC,
            0xAF, 0xB0, 0xB2, 0xB5, 0xB9, 0xC2, 0xD0, 0xD5, 0xD7, 0xF2, 0xFA, 0xFB, 0xFC, 0xFD, 0xFE, 0xFF});
  // Tab, space, '!' and the ASCII digits are passed through as they are; deltas that call
  // DevanagariDigitRun set the digit keys again as punctuation rows.
  ByteKeys(t, kReadCopy, {0x09, 0x20, '!', '0', '1', '2', '3', '4', '5', '6', '7', '8', '9'});
  // Keys of several bytes share prefixes with shorter keys ("v", "vk", "vkW", "vks", "vkS"), so
  // the row applied depends on how many bytes the reader takes at once.
  Rows(t, kReadCluster,
       {{"v", {0x0905}}, {"vk", {0x0906}}, {"b", {0x0907}}, {"\xC3", {0x0908}}, {"bZ", {0x0908}},
        {"m", {0x0909}}, {"\xC5", {0x090A}}, {"_", {0x090B}}, {",W", {0x090D}}, {",", {0x090F}},
        {",s", {0x0910}}, {"vkW", {0x0911}}, {"vks", {0x0913}}, {"vkS", {0x0914}}});
  // Several keys can read as the same code point, such as "s" and byte 0xA2, so this table is not
  // one-to-one and cannot be inverted as it stands.
  Rows(t, kReadSign,
       {{"h", {0x0940}}, {"q", {0x0941}}, {"w", {0x0942}}, {"`", {0x0943}}, {"\xA4", {0x0944}},
        {"\xA7", {0x0944}}, {"W", {0x0945}}, {"s", {0x0947}}, {"\xA2", {0x0947}}, {"S", {0x0948}},
        {"kW", {0x0949}}, {"\x82", {0x0949}}, {"ks", {0x094B}}, {"\xA8", {0x094B}}, {"\xAE", {0x094B}},
        {"kS", {0x094C}}, {"\xA9", {0x094C}}});
  // Two code points per row, stored as a then b in the order listed.
  Rows(t, kReadSignMark, {{"\xC8", {0x0940, 0x0902}}, {"\xAD", {0x0947, 0x0902}}});
  Rows(t, kReadSignReph, {{"\xCA", {0x0940, 0x0930}}});
  // Two different bytes give the same three-code row; all three fields are filled.
  Rows(t, kReadSignRephMark, {{"\x9B", {0x0948, 0x0930, 0x0902}}, {"\xF5", {0x0948, 0x0930, 0x0902}}});
  Rows(t, kReadPreSign, {{"f", {0x093F}}});
  Rows(t, kReadPreSignMark, {{"\xC7", {0x093F, 0x0902}}});
  Rows(t, kReadPreSignReph, {{"\xC6", {0x093F, 0x0930}}});
  Rows(t, kReadPreSignRephMark, {{"\xC9", {0x093F, 0x0930, 0x0902}}});
  Rows(t, kReadStem, {{"k", {0x093E}}});
  // "kWa" overlaps the stem key "k", the sign key "kW" and the mark key "Wa", so reading it as one
  // three-byte key gives a different row than its pieces.
  Rows(t, kReadStemMark, {{"kWa", {0x093E, 0x0901}}});
  Rows(t, kReadMark, {{"aW", {0x0901}}, {"Wa", {0x0901}}, {"\xA1", {0x0901}}, {"a", {0x0902}}});
  // Keys ending in "+" (for example "d+") coexist with the base key ("d") and the nukta key "+"
  // below, so the same bytes can be read as one row or as two.
  Rows(t, kReadConsonant,
       {{"d", {0x0915}},     {"[k", {0x0916}},   {"x", {0x0917}},    {"?k", {0x0918}},   {"\xC4", {0x0918}},
        {"\xB3", {0x0919}},  {"p", {0x091A}},    {"N", {0x091B}},    {"t", {0x091C}},    {">", {0x091D}},
        {"\xA5", {0x091E}},  {"\xB4", {0x091E}}, {"V", {0x091F}},    {"B", {0x0920}},    {"M", {0x0921}},
        {"<", {0x0922}},     {".k", {0x0923}},   {"r", {0x0924}},    {"Fk", {0x0925}},   {"n", {0x0926}},
        {"/k", {0x0927}},    {"u", {0x0928}},    {"u+", {0x0929}},   {"i", {0x092A}},    {"Q", {0x092B}},
        {"c", {0x092C}},     {"Hk", {0x092D}},   {"\x93", {0x092D}}, {"\xD2", {0x092D}}, {"e", {0x092E}},
        {";", {0x092F}},     {"j", {0x0930}},    {"j+", {0x0931}},   {"y", {0x0932}},    {"G", {0x0933}},
        {"G+", {0x0934}},    {"o", {0x0935}},    {"'k", {0x0936}},   {"\"k", {0x0937}},  {"l", {0x0938}},
        {"g", {0x0939}},     {"d+", {0x0958}},   {"[k+", {0x0959}},  {"x+", {0x095A}},   {"t+", {0x095B}},
        {"M+", {0x095C}},    {"<+", {0x095D}},   {"Q+", {0x095E}},   {";+", {0x095F}}});
  // Mostly upper-case or single-byte keys; "U+", "D+" and similar pair a half key with the nukta
  // byte in the same way as the consonant rows.
  Rows(t, kReadHalf,
       {{"D", {0x0915}},    {"[", {0x0916}},    {"X", {0x0917}},    {"?", {0x0918}},    {"P", {0x091A}},
        {"T", {0x091C}},    {"\xD6", {0x091D}}, {"\xF7", {0x091D}}, {".", {0x0923}},    {"R", {0x0924}},
        {"F", {0x0925}},    {"\x92", {0x0925}}, {"/", {0x0927}},    {"\xCB", {0x0927}}, {"\xE8", {0x0927}},
        {"U", {0x0928}},    {"U+", {0x0929}},   {"I", {0x092A}},    {"\xB6", {0x092B}}, {"C", {0x092C}},
        {"H", {0x092D}},    {"E", {0x092E}},    {"\xB8", {0x092F}}, {"Y", {0x0932}},    {"O", {0x0935}},
        {"'", {0x0936}},    {"\xDC", {0x0936}}, {"\"", {0x0937}},   {"L", {0x0938}},    {"\xBA", {0x0939}},
        {"D+", {0x0958}},   {"[+", {0x0959}},   {"X+", {0x095A}},   {"T+", {0x095B}}});
  // "\x9F" followed by "k" is a full ligature here, while "\x9F" alone is listed below as a half
  // ligature; the same holds for "\xD9" and "\x99".
  Rows(t, kReadLigature,
       {{"\xF4", {0x0915, 0x0915}}, {"\xE4", {0x0915, 0x0924}}, {"\xD8", {0x0915, 0x0930}},
        {"{k", {0x0915, 0x0937}},   {"\xA3", {0x0916, 0x0930}}, {"K", {0x091C, 0x091E}},
        {"\xCD", {0x091F, 0x091F}}, {"\xEA", {0x091F, 0x091F}}, {"\xCE", {0x091F, 0x0920}},
        {"\xEB", {0x091F, 0x0920}}, {"\xF0", {0x0920, 0x0920}}, {"\xCF", {0x0921, 0x0921}},
        {"\xEC", {0x0921, 0x0921}}, {"\xD4", {0x0921, 0x0922}}, {"\xEF", {0x0921, 0x0922}},
        {"=", {0x0924, 0x0930}},    {"\x9F" "k", {0x0924, 0x0924}}, {"\xD9" "k", {0x0924, 0x0924}},
        {"\x98", {0x0926, 0x092D}}, {"\xCC", {0x0926, 0x0926}}, {"\xED", {0x0926, 0x0926}},
        {")", {0x0926, 0x0927}},    {"\xF6", {0x0926, 0x092D}}, {"\xF9", {0x0926, 0x092E}},
        {"|", {0x0926, 0x092F}},    {"\xE6", {0x0926, 0x0930}}, {"}", {0x0926, 0x0935}},
        {"\x99" "k", {0x0928, 0x0928}}, {"\xE9", {0x0928, 0x0928}}, {"\xC1", {0x092A, 0x0930}},
        {"\xE7", {0x092A, 0x0930}}, {"\xDD", {0x092B, 0x0930}}, {"J", {0x0936, 0x0930}},
        {"\xE0", {0x0939, 0x0928}}, {"\xE3", {0x0939, 0x092E}}, {"\xE1", {0x0939, 0x092F}}});
  // These one-byte keys are the prefixes of the two-byte ligature keys above that add "k".
  Rows(t, kReadHalfLigature,
       {{"{", {0x0915, 0x0937}}, {"\xAB", {0x0924, 0x0930}}, {"\x9F", {0x0924, 0x0924}},
        {"\xD9", {0x0924, 0x0924}}, {"\x99", {0x0928, 0x0928}}});
  Rows(t, kReadTripleLigature, {{"\xF3", {0x0938, 0x0924, 0x0930}}});
  Rows(t, kReadConsonantSign,
       {{"\x97", {0x0915, 0x0943}}, {"\xD1", {0x0915, 0x0943}}, {"\x96", {0x0926, 0x0943}},
        {"#", {0x0930, 0x0941}}, {":", {0x0930, 0x0942}}, {"\xE2", {0x0939, 0x0943}}});
  // "z", "z~" and "~z" all give the same subscript, while "~" on its own is the virama row at the
  // next action.
  Rows(t, kReadSubscript,
       {{"\xD3", {0x092F}}, {"\xEE", {0x092F}}, {"z", {0x0930}}, {"z~", {0x0930}}, {"~z", {0x0930}},
        {"\xAA", {0x0930}}});
  Rows(t, kReadVirama, {{"~", {0x094D}}});
  Rows(t, kReadReph, {{"Z", {0x0930}}});
  Rows(t, kReadRephMark, {{"\xB1", {0x0930, 0x0902}}});
  Rows(t, kReadEyelashReph, {{"\xDA", {0x0930, 0x200D}}});
  Rows(t, kReadNukta, {{"+", {0x093C}}});
  // Some keys double a shorter one ("A" and "AA", "^" and "^^", "*" and "**") and read as a
  // different code point; bytes 0x83 to 0x8C here are the digit glyphs that the digit runs of some
  // deltas set again.
  Rows(t, kReadPunctuation,
       {{"\xBC", {0x0028}}, {"\xBD", {0x0029}}, {"$", {0x002B}},   {"]", {0x002C}},   {"&", {0x002D}},
        {"-", {0x002E}},    {"@", {0x002F}},    {"(", {0x003B}},   {"\xBE", {0x003D}}, {"\\", {0x003F}},
        {"\xBF", {0x007B}}, {"\xF8", {0x007B}}, {"\xC0", {0x007D}}, {"\xBB", {0x00F7}}, {"%", {0x0903}},
        {"\xB7", {0x093D}}, {"A", {0x0964}},    {"AA", {0x0965}},  {"\x8C", {0x0966}}, {"\xE5", {0x0966}},
        {"\x83", {0x0967}}, {"\x84", {0x0968}}, {"\x85", {0x0969}}, {"\x86", {0x096A}}, {"\x87", {0x096B}},
        {"\x88", {0x096C}}, {"\x89", {0x096D}}, {"\x8A", {0x096E}}, {"\x8B", {0x096F}}, {"\xF1", {0x0970}},
        {"^", {0x2018}},    {"*", {0x2019}},    {"\xDF", {0x201C}}, {"^^", {0x201C}},  {"\xDE", {0x201D}},
        {"**", {0x201D}},   {"\xDB", {0x2022}}});
  // Every line-break key, including the two-byte "\r\n", reads as the same CR LF pair, so one
  // "\r\n" read as a single key yields one break rather than two.
  Rows(t, kReadLineBreak,
       {{"\n", {0x000D, 0x000A}}, {"\f", {0x000D, 0x000A}}, {"\r", {0x000D, 0x000A}}, {"\r\n", {0x000D, 0x000A}}});
  // The base is built afresh on every call; nothing here is cached.
  return t;
}

// Each row here takes the place of the base row with the same key, as the file's opening comment
// describes; bytes 0x90, 0x91 and 0x94 are invalid in the base and 0x92 and 0x93 read differently
// there.
RemReadTable KrutiDev010Delta() {
  RemReadTable t;
  Rows(t, kReadConsonant, {{"\x90", {0x092D}}});
  Rows(t, kReadHalf, {{"\x93", {0x0936}}, {"\x94", {0x0936}}, {"\x91", {0x0937}}, {"\x92", {0x0937}}});
  return t;
}

// Bytes 0x8C and 0xE5, Devanagari zero in the base, become invalid here, and 0x82 changes from a
// sign to a punctuation row.
RemReadTable KrutiDev040Delta() {
  RemReadTable t;
  ByteKeys(t, kReadInvalid, {0x8C, 0xE5});
  Rows(t, kReadSignMark, {{"\xAE", {0x0948, 0x0902}}});
  Rows(t, kReadPreSignMark, {{"\xAB", {0x093F, 0x0902}}});
  Rows(t, kReadLigature,
       {{"\x98", {0x0926, 0x0917}}, {"\xF6", {0x0926, 0x0917}}, {"\xF2", {0x0938, 0x0930}},
        {"\xE0", {0x0939, 0x0935}}});
  Rows(t, kReadPunctuation, {{"\x82", {0x0966}}, {"\xB5", {0x2014}}});
  return t;
}

// Also remaps '0' to '9' to the Devanagari digits through DevanagariDigitRun, replacing the base's
// copy rows for those keys.
RemReadTable KrutiDev055Delta() {
  RemReadTable t;
  ByteKeys(t, kReadInvalid, {0x86, 0x88});
  Rows(t, kReadPreSignRephMark, {{"\x85", {0x093F, 0x0930, 0x0902}}});
  Rows(t, kReadConsonant, {{"\x83", {0x0918}}, {"\x90", {0x092D}}});
  Rows(t, kReadHalf,
       {{"\x8C", {0x091E}}, {"\xE5", {0x091E}}, {"\x8B", {0x0936}}, {"\x91", {0x0936}}, {"\x93", {0x0937}},
        {"\x94", {0x0937}}});
  Rows(t, kReadLigature,
       {{"\x89", {0x0915, 0x0924}}, {"\x84", {0x0939, 0x092E}}, {"\x87", {0x0939, 0x0935}},
        {"\xE0", {0x0939, 0x0935}}});
  Rows(t, kReadPunctuation, {{"\x8A", {0x002A}}});
  DevanagariDigitRun(t);
  return t;
}

// Differs from the base in a single key, the ligature at byte 0xE0.
RemReadTable KrutiDev060Delta() {
  RemReadTable t;
  Rows(t, kReadLigature, {{"\xE0", {0x0939, 0x0935}}});
  return t;
}

// Bytes 0x83 to 0x8C become ASCII digits and '0' to '9' Devanagari digits, so both digit sets
// remain reachable but through swapped bytes.
RemReadTable KrutiDev070Delta() {
  RemReadTable t;
  Rows(t, kReadSign, {{"\xA9", {0x0947}}, {"\xA8", {0x0948}}, {"\xAE", {0x0948}}});
  Rows(t, kReadSignMark, {{"\x97", {0x0947, 0x0902}}});
  Rows(t, kReadLigature, {{"\xE0", {0x0939, 0x0935}}});
  Rows(t, kReadConsonantSign, {{"\xBA", {0x0939, 0x0943}}});
  AsciiDigitRun(t);
  DevanagariDigitRun(t);
  return t;
}

RemReadTable KrutiDev080Delta() {
  RemReadTable t;
  Rows(t, kReadHalf, {{"\x94", {0x0936}}});
  Rows(t, kReadLigature, {{"\xF2", {0x0938, 0x0928}}, {"\xE0", {0x0939, 0x0935}}});
  AsciiDigitRun(t);
  DevanagariDigitRun(t);
  return t;
}

// Many base glyph bytes are marked invalid here, replacing whatever row the base gave them.
RemReadTable KrutiDev090Delta() {
  RemReadTable t;
  ByteKeys(t, kReadInvalid,
           {0x93, 0x97, 0x98, 0x9F, 0xA5, 0xA7, 0xAE, 0xC1, 0xCB, 0xCC, 0xCD, 0xCE, 0xCF, 0xD3, 0xD4, 0xE0, 0xE5,
            0xF5, 0xF7, 0xF8});
  Rows(t, kReadTripleLigature, {{"\xF2", {0x0938, 0x0924, 0x0930}}});
  AsciiDigitRun(t);
  return t;
}

// Byte 0xDB, a bullet punctuation row in the base, becomes a triple ligature.
RemReadTable KrutiDev100Delta() {
  RemReadTable t;
  ByteKeys(t, kReadInvalid, {0xA4, 0xA7});
  Rows(t, kReadTripleLigature, {{"\xDB", {0x0938, 0x0924, 0x0930}}});
  Rows(t, kReadConsonantSign, {{"\xF1", {0x0926, 0x0943}}});
  DevanagariDigitRun(t);
  return t;
}

RemReadTable KrutiDev120Delta() {
  RemReadTable t;
  ByteKeys(t, kReadInvalid, {0xA7});
  Rows(t, kReadLigature, {{"\xE0", {0x0939, 0x0935}}});
  Rows(t, kReadConsonantSign, {{"\xF1", {0x0926, 0x0943}}});
  Rows(t, kReadPunctuation, {{"\xB9", {0x002A}}, {"\xA4", {0x2022}}});
  DevanagariDigitRun(t);
  return t;
}

RemReadTable KrutiDev130Delta() {
  RemReadTable t;
  ByteKeys(t, kReadInvalid, {0xA7, 0xC3, 0xC4});
  Rows(t, kReadLigature,
       {{"\xD5", {0x0915, 0x0937}}, {"\xC2", {0x0926, 0x0917}}, {"\xE5", {0x0926, 0x0917}},
        {"\xE0", {0x0939, 0x0935}}});
  Rows(t, kReadConsonantSign, {{"\xF1", {0x0926, 0x0943}}});
  Rows(t, kReadPunctuation, {{"\xA4", {0x2022}}});
  DevanagariDigitRun(t);
  // Unlike the base, where 0x83 reads as Devanagari one and 0x8C as zero, this run makes 0x83 zero
  // through 0x8C nine.
  DigitRun(t, 0x83, 0x0966);
  return t;
}

// The largest delta; it adds a final loop of digit keys and rows for code points the base never
// produces, such as 0x090C and 0x0960.
RemReadTable KrishnaDelta() {
  RemReadTable t;
  ByteKeys(t, kReadInvalid, {0x86, 0x8A});
  Rows(t, kReadCluster,
       {{"\xC1", {0x0906}}, {"\xC8", {0x090C}}, {"\xCA", {0x090D}}, {"\xCE", {0x0913}}, {"\xCF", {0x0914}},
        {"\xC7", {0x0960}}});
  Rows(t, kReadSign,
       {{"\x88", {0x0941}}, {"\xF7", {0x0941}}, {"\xF9", {0x0941}}, {"\xFA", {0x0941}}, {"\xF8", {0x0942}},
        {"\xFB", {0x0942}}, {"\xFC", {0x0942}}, {"\xA6", {0x0962}}});
  Rows(t, kReadSignMark,
       {{"\xCD", {0x0906, 0x0901}}, {"\xB0", {0x0940, 0x0902}}, {"\x97", {0x0947, 0x0902}},
        {"\xAE", {0x0948, 0x0902}}});
  Rows(t, kReadSignReph, {{"\xCB", {0x0940, 0x0930}}});
  Rows(t, kReadPreSignMark, {{"\xAF", {0x093F, 0x0902}}, {"\xF6", {0x093F, 0x0902}}});
  Rows(t, kReadPreSignReph, {{"\xA3", {0x093F, 0x0930}}});
  Rows(t, kReadPreSignRephMark, {{"\xB2", {0x093F, 0x0930, 0x0902}}});
  Rows(t, kReadConsonant,
       {{"\xC2", {0x0916}}, {"\x83", {0x0918}}, {"\xC6", {0x0923}}, {"\x85", {0x0925}}, {"\xC9", {0x0925}},
        {"\xCC", {0x0927}}, {"\xD3", {0x0936}}, {"\xD4", {0x0937}}});
  Rows(t, kReadHalf, {{"\xD7", {0x091E}}, {"\x8B", {0x0936}}});
  Rows(t, kReadLigature,
       {{"\x9F", {0x0915, 0x0924}}, {"\xDB", {0x0915, 0x0930}}, {"\xFF", {0x0915, 0x0930}},
        {"\xD5", {0x0915, 0x0937}}, {"\x9A", {0x0921, 0x0915}}, {"\x9B", {0x0921, 0x0917}},
        {"\xFE", {0x0922, 0x0922}}, {"\xE5", {0x0926, 0x0917}}, {"\xF5", {0x0936, 0x091A}},
        {"\xFD", {0x0936, 0x0935}}, {"\xDA", {0x0938, 0x0930}}, {"\xF2", {0x0938, 0x0930}},
        {"\x96", {0x0939, 0x0928}}, {"\x9C", {0x0939, 0x0928}}, {"\xD0", {0x0939, 0x0928}},
        {"\x84", {0x0939, 0x092E}}, {"\x87", {0x0939, 0x0935}}, {"\xE0", {0x0939, 0x0935}}});
  Rows(t, kReadConsonantSign, {{"\x82", {0x0926, 0x0943}}});
  Rows(t, kReadSubscript, {{"\xA7", {0x0928}}});
  Rows(t, kReadPunctuation,
       {{"\xB9", {0x002A}}, {"\x98", {0x00D7}}, {"\xA2", {0x0903}}, {"\xAC", {0x0950}}, {"\xAB", {0x0965}}});
  // Bytes 0x8D to 0x95 read as Devanagari one to nine: digit 1 gives byte 0x8D and code 0x0966 + 1
  // = 0x0967; these keys are invalid or glyph rows in the base.
  for (int digit = 1; digit <= 9; ++digit) {
    t.set(std::string(1, static_cast<char>(0x8C + digit)), ReadRow(kReadPunctuation, {0x0966 + digit}));
  }
  Rows(t, kReadPunctuation, {{"\xB5", {0x2014}}, {"\xA5", {0x2019}}, {"\x99", {0x2713}}});
  return t;
}

// The only delta that uses the kReadFinal action.
RemReadTable AgraDelta() {
  RemReadTable t;
  ByteKeys(t, kReadInvalid, {0x86, 0x88, 0x93, 0x9B, 0xB3, 0xBC, 0xBE, 0xDD, 0xF9});
  Rows(t, kReadCluster,
       {{"\xC1", {0x0906}}, {"\xAB", {0x090B}}, {"\xC7", {0x090B}}, {"\xC8", {0x090C}}, {"\xCA", {0x090D}},
        {"\xCB", {0x0910}}});
  Rows(t, kReadSign,
       {{"\x91", {0x0943}}, {"\x95", {0x0947}}, {"\xA5", {0x0947}}, {"\x83", {0x0949}}, {"\xA7", {0x0948}}});
  Rows(t, kReadSignMark, {{"\x97", {0x0947, 0x0902}}, {"\xAE", {0x0948, 0x0902}}});
  Rows(t, kReadPreSignReph, {{"\xA3", {0x093F, 0x0930}}});
  Rows(t, kReadConsonant,
       {{"\xAC", {0x0916}}, {"\xC2", {0x0916}}, {"\xC6", {0x0923}}, {"\x85", {0x0925}}, {"\xC9", {0x0925}},
        {"\xCC", {0x0927}}, {"\x94", {0x0936}}, {"\xD3", {0x0936}}, {"\xD4", {0x0937}}});
  Rows(t, kReadHalf, {{"\x8C", {0x091E}}, {"\xFF", {0x091E}}, {"\x8B", {0x0936}}});
  Rows(t, kReadLigature,
       {{"\x89", {0x0915, 0x0924}}, {"\xD5", {0x0915, 0x0937}}, {"\xE5", {0x0926, 0x0917}},
        {"\xF0", {0x0926, 0x0927}}, {"\xF5", {0x0939, 0x0928}}, {"\x84", {0x0939, 0x092E}},
        {"\x96", {0x0939, 0x0930}}, {"\xD0", {0x0939, 0x0930}}, {"\x87", {0x0939, 0x0935}},
        {"\xE0", {0x0939, 0x0935}}});
  Rows(t, kReadTripleLigature, {{"\xF2", {0x0938, 0x0924, 0x0930}}});
  Rows(t, kReadConsonantSign, {{"\x82", {0x0926, 0x0943}}});
  Rows(t, kReadSubscript, {{"\x99", {0x0930}}});
  Rows(t, kReadPunctuation, {{"\x8A", {0x002A}}, {"\xA2", {0x0903}}, {"\xD2", {0x0970}}, {"\xB5", {0x2014}}});
  Rows(t, kReadFinal, {{"\xCD", {0x0952}}, {"\xCE", {0x0952}}});
  return t;
}

// Builds a new base table, then lays the delta built by `delta` over it with WithDelta, so each
// call costs a full table build.
RemReadTable Variant(RemReadTable (*delta)()) { return WithDelta(DevLys010Base(), delta()); }

}  // namespace

// The base font needs no delta and returns the base table itself.
RemReadTable DEVLYS0102UNIDEV() { return DevLys010Base(); }
RemReadTable KRUTIDEV0102UNIDEV() { return Variant(KrutiDev010Delta); }
RemReadTable KRUTIDEV0402UNIDEV() { return Variant(KrutiDev040Delta); }
RemReadTable KRUTIDEV0552UNIDEV() { return Variant(KrutiDev055Delta); }
RemReadTable KRUTIDEV0602UNIDEV() { return Variant(KrutiDev060Delta); }
RemReadTable KRUTIDEV0702UNIDEV() { return Variant(KrutiDev070Delta); }
RemReadTable KRUTIDEV0802UNIDEV() { return Variant(KrutiDev080Delta); }
RemReadTable KRUTIDEV0902UNIDEV() { return Variant(KrutiDev090Delta); }
RemReadTable KRUTIDEV1002UNIDEV() { return Variant(KrutiDev100Delta); }
RemReadTable KRUTIDEV1202UNIDEV() { return Variant(KrutiDev120Delta); }
RemReadTable KRUTIDEV1302UNIDEV() { return Variant(KrutiDev130Delta); }
RemReadTable KRISHNA2UNIDEV() { return Variant(KrishnaDelta); }
RemReadTable AGRA2UNIDEV() { return Variant(AgraDelta); }

// Maps a 1-based font number to its reading table; the order of the providers is the font
// numbering, so inserting a font shifts every later number.
RemReadTable RemingtonReadingTable(int nRemType) {
  static constexpr std::array<RemReadTable (*)(), kRemFontCount> kProviders = {
      DEVLYS0102UNIDEV,   KRUTIDEV0102UNIDEV, KRUTIDEV0402UNIDEV, KRUTIDEV0552UNIDEV, KRUTIDEV0602UNIDEV,
      KRUTIDEV0702UNIDEV, KRUTIDEV0802UNIDEV, KRUTIDEV0902UNIDEV, KRUTIDEV1002UNIDEV, KRUTIDEV1202UNIDEV,
      KRUTIDEV1302UNIDEV, KRISHNA2UNIDEV,     AGRA2UNIDEV};
  // Numbers below 1 or above kRemFontCount throw before indexing, so 0 or a negative number never
  // reaches the array.
  if (nRemType < 1 || nRemType > kRemFontCount) throw std::out_of_range("no Remington font " + std::to_string(nRemType));
  // Font number n calls provider n - 1: number 1 gives the base table and number 13 the last
  // provider in the list.
  return kProviders[static_cast<std::size_t>(nRemType - 1)]();
}

}  // namespace veltrana
