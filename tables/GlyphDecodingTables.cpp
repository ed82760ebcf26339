// The decoding tables of the six glyph fonts: one row per byte, classified
// for syllable building in the Devanagari fonts, an action and a token in
// the romanization fonts. Each table is written class by class as lists of
// bytes; a byte that no list names is invalid.
#include <utility>

#include "GlyphFontTables.h"
#include "TableBuilders.h"

namespace veltrana {
namespace {

using Bytes = std::vector<CodeRange>;

// A byte and the text of one field; `vowel` is read only where a list
// gives consonants with their vowel.
struct ByteText {
  int byte;
  std::string text;
  // The default "a" is read only by Syllables, so an entry there needs a third text only for a
  // consonant with another vowel, such as {0x26, "dr", "u"}.
  std::string vowel = "a";
};
using ByteTexts = std::vector<ByteText>;

using GlyphTable = ByteTable<GlyphRow>;

// Every list writes through here, and the row is reset to a fresh GlyphRow that holds only the
// class. A later list that names a byte therefore replaces everything an earlier one set, attaches
// included. SANSKRIT982ITRANS relies on this to override rows of the 992 table.
GlyphRow& RowOf(GlyphTable& table, int byte, int cls) {
  GlyphRow& row = table[static_cast<std::size_t>(byte)];
  row = GlyphRow{cls};
  return row;
}

void Classed(GlyphTable& table, int cls, const Bytes& bytes) {
  // Only the class is set; the row's texts stay as a fresh GlyphRow leaves them.
  for (const CodePoint byte : Expand(bytes)) RowOf(table, byte, cls);
}

void Vowels(GlyphTable& table, int cls, const ByteTexts& rows) {
  // The text goes into the vowel field for whatever class is passed, the vowel class and the sign
  // class alike.
  for (const ByteText& row : rows) RowOf(table, row.byte, cls).vowel = row.text;
}

// Consonants with their vowel ("a" unless the list says otherwise).
void Syllables(GlyphTable& table, const ByteTexts& rows) {
  for (const ByteText& row : rows) {
    GlyphRow& glyph = RowOf(table, row.byte, kGlyphFull);
    glyph.consonants = row.text;
    glyph.vowel = row.vowel;
  }
}

void Consonants(GlyphTable& table, int cls, const ByteTexts& rows) {
  // Only the consonants field is set, so half forms and punctuation rows carry no vowel.
  for (const ByteText& row : rows) RowOf(table, row.byte, cls).consonants = row.text;
}

void Modifiers(GlyphTable& table, const ByteTexts& rows) {
  // Modifiers keep their text in the modifier field, while accents keep theirs in extra.
  for (const ByteText& row : rows) RowOf(table, row.byte, kGlyphModifier).modifier = row.text;
}

void Accents(GlyphTable& table, const ByteTexts& rows) {
  for (const ByteText& row : rows) RowOf(table, row.byte, kGlyphAccent).extra = row.text;
}

void SpecialVowels(GlyphTable& table, const std::string& vowel, const Bytes& bytes) {
  // Every byte of the list gets the same vowel text, just as SpecialConsonants gives every byte
  // the same consonants.
  for (const CodePoint byte : Expand(bytes)) RowOf(table, byte, kGlyphSpecial).vowel = vowel;
}

void SpecialConsonants(GlyphTable& table, const std::string& consonants, const Bytes& bytes) {
  for (const CodePoint byte : Expand(bytes)) RowOf(table, byte, kGlyphSpecial).consonants = consonants;
}

void LineBreaks(GlyphTable& table, int cls) {
  // LF and FF both get the consonants text CR LF under the given class; each table classes CR
  // separately.
  for (const int byte : {0x0A, 0x0C}) RowOf(table, byte, cls).consonants = "\r\n";
}

}  // namespace

ByteTable<GlyphRow> SARVEL2OSTRIVAL() {
  GlyphTable t{};
  // The digits 1 and 3 are left out of the copied bytes because this table gives them special
  // vowel rows below.
  Classed(t, kGlyphCopy, {0x09, 0x20, 0x30, 0x32, {0x34, 0x39}});
  // A vowel text may recur across classes and bytes: "e" is the vowel of 0x45 and the sign of
  // 0x65, 0x83, 0xB9 and 0xBC.
  Vowels(t, kGlyphVowel,
         {{0x41, "q"}, {0x45, "e"}, {0x61, "a"}, {0x81, "Q"}, {0x94, "i"}, {0xAC, "u"}, {0xD1, "O"}, {0xE8, "U"},
          {0xE9, "I"}});
  Vowels(t, kGlyphSign,
         {{0x2A, "au"}, {0x3B, "A"}, {0x49, "I"}, {0x4F, "q"}, {0x55, "U"}, {0x65, "e"}, {0x6F, "o"},
          {0x75, "u"},  {0x77, "ai"}, {0x83, "e"}, {0x86, "U"}, {0x8E, "q"}, {0x91, "u"}, {0x93, "ai"},
          {0x9F, "u"},  {0xA1, "I"}, {0xB9, "e"}, {0xBC, "e"}, {0xBF, "Q"}, {0xC7, "I"}, {0xC8, "q"},
          {0xCB, "U"},  {0xD9, "ai"}, {0xDA, "u"}, {0xF2, "Q"}, {0xF8, "ai"}});
  // Each entry gives the byte, its consonants and, where needed, its vowel: 0x26 is "dr" with "u",
  // while 0x7B is "dr" with the default "a".
  Syllables(t, {{0x21, "Dh"},  {0x23, "Th"},  {0x24, "T"},        {0x25, "kh"},  {0x26, "dr", "u"},
                {0x2C, "N"},   {0x2E, "bh"},  {0x2F, "dh"},       {0x3D, "kS"},  {0x40, "D"},
                {0x44, "jx"},  {0x57, "S"},   {0x5A, "jh"},       {0x5D, "tr"},  {0x60, "gh"},
                {0x62, "b"},   {0x63, "c"},   {0x64, "d"},        {0x66, "ph"},  {0x67, "g"},
                {0x68, "h"},   {0x6A, "j"},   {0x6B, "k"},        {0x6C, "l"},   {0x6D, "m"},
                {0x6E, "n"},   {0x70, "p"},   {0x71, "th"},       {0x72, "r"},   {0x73, "s"},
                {0x74, "t"},   {0x76, "v"},   {0x78, "f"},        {0x79, "y"},   {0x7A, "ch"},
                {0x7B, "dr"},  {0x82, "STv"}, {0x84, "zm"},       {0x88, "tn"},  {0x8A, "db"},
                {0x8D, "xc"},  {0x90, "fv"},  {0x92, "fc"},       {0x95, "zk", "u"}, {0x96, "x"},
                {0x97, "DDh"}, {0x98, "sn"},  {0x9A, "TTh"},      {0x9B, "z"},   {0xA0, "tt"},
                {0xA2, "pt"},  {0xA3, "kr"},  {0xA4, "zgr"},      {0xA5, "nn"},  {0xA6, "gn"},
                {0xA7, "sr"},  {0xA8, "r", "u"}, {0xA9, "zg"},    {0xAB, "dgh"}, {0xAF, "TT"},
                {0xB0, "cc"},  {0xB4, "dy"},  {0xB5, "dm"},       {0xB6, "dd"},  {0xB7, "ST"},
                {0xB8, "d", "Q"}, {0xBA, "dbh"}, {0xBB, "mn"},    {0xBD, "chr", "u"}, {0xC2, "L"},
                {0xC3, "dv"},  {0xC4, "zkh"}, {0xC5, "fr"},       {0xC6, "jj"},  {0xCD, "zkS"},
                {0xCE, "dbhy"}, {0xCF, "STh"}, {0xD2, "pn"},      {0xD3, "DD"},  {0xD4, "kk"},
                {0xD5, "k", "q"}, {0xD7, "hv"}, {0xDB, "zkt"},    {0xDD, "dhn"}, {0xDF, "ghn"},
                {0xE5, "r", "U"}, {0xE7, "hy"}, {0xEA, "f", "q"}, {0xEB, "d", "q"}, {0xEC, "zgh"},
                {0xED, "dg"},  {0xEE, "hr"},  {0xEF, "xj"},       {0xF0, "hN"},  {0xF1, "hl"},
                {0xF3, "h", "u"}, {0xF4, "h", "U"}, {0xF5, "ddh"}, {0xF6, "hn"}, {0xF7, "hm"},
                {0xFA, "h", "q"}, {0xFB, "zk"}, {0xFC, "h", "u"}, {0xFD, "dg"},  {0xFE, "h", "U"},
                {0xFF, "tt"}});
  // Half rows have consonants but no vowel, as with 0x4B "k" beside the full syllable 0x6B "k"
  // with "a".
  Consonants(t, kGlyphHalf,
             {{0x2B, "kS"}, {0x3A, "kh"}, {0x3C, "N"}, {0x3E, "bh"}, {0x3F, "dh"}, {0x42, "b"}, {0x43, "c"},
              {0x46, "ph"}, {0x47, "g"},  {0x48, "x"}, {0x4A, "j"},  {0x4B, "k"},  {0x4C, "l"}, {0x4D, "m"},
              {0x4E, "n"},  {0x50, "p"},  {0x51, "th"}, {0x53, "s"}, {0x54, "t"},  {0x56, "v"}, {0x58, "f"},
              {0x59, "y"},  {0x7D, "tr"}, {0x7E, "gh"}, {0xC0, "L"}, {0xDE, "dhn"}, {0xE3, "S"}, {0xE6, "tt"}});
  Consonants(t, kGlyphPunctuation, {{0x29, "."}, {0x2D, "-"}, {0x8C, "'"}, {0xD0, ".."}, {0xE0, "[db]"}});
  Modifiers(t, {{0x22, "H"}, {0x27, "M"}, {0x5C, "MM"}, {0x7C, "M"}, {0x8B, "Hj"}, {0xD6, "M"}, {0xF9, "M"}});
  // This must follow Modifiers, or RowOf would reset it. It gives 0x7C the consonants text "R",
  // the same text as the "R" special-consonant rows.
  t[0x7C].consonants.emplace(1, 'R');  // also carries the reph
  Accents(t, {{0x85, "_"}, {0x87, "|"}, {0x8F, "_"}, {0x99, "_"}, {0x9D, "_"}, {0xC1, "|"}, {0xCC, "|"},
              {0xD8, "|"}});
  // The special vowels are "#", "i", "1" and "3"; the last two sit on the digit bytes 0x31 and
  // 0x33.
  SpecialVowels(t, "#", {0x28, 0xAA, 0xAD, 0xB1});
  SpecialVowels(t, "i", {0x69, 0xAE, 0xB2, 0xBE, 0xC9, 0xE1, 0xE2});
  SpecialVowels(t, "1", {0x31});
  SpecialVowels(t, "3", {0x33});
  SpecialConsonants(t, "R", {0x52, 0x9C, 0xB3, 0xDC});
  SpecialConsonants(t, "r", {0x5B, 0x5E, 0x89});
  SpecialConsonants(t, "k", {0x5F});
  SpecialConsonants(t, "y", {0xE4});
  // This comes after SpecialConsonants for the same reason: 0xE4 keeps its "y" and also gains the
  // vowel "a".
  t[0xE4].vowel.emplace(1, 'a');
  // CR is a class of its own here (kGlyphClass10), while LF and FF take kGlyphClass11 with their
  // CR LF text.
  Classed(t, kGlyphClass10, {0x0D});
  LineBreaks(t, kGlyphClass11);
  // This runs after every list, since a later RowOf would clear it. The bytes named are all sign,
  // modifier, accent or special rows, but not every row of those classes: the signs 0x2A and 0x3B,
  // for example, are left out.
  for (const CodePoint byte :
       Expand({0x27, 0x28, 0x4F, 0x52, 0x55, 0x5B, 0x5C, 0x5E, 0x65, 0x75, 0x77, 0x7C, 0x83, 0x85, 0x86, 0x87, 0x89,
               0x8E, 0x8F, 0x91, 0x93, 0x99, 0x9C, 0x9D, 0x9F, 0xAA, 0xAD, 0xB1, 0xB3, 0xB9, 0xBC, 0xBF, 0xC1, 0xC8,
               0xCB, 0xCC, 0xD6, 0xD8, 0xD9, 0xDA, 0xDC, 0xF2, 0xF8, 0xF9})) {
    t[static_cast<std::size_t>(byte)].attaches = true;
  }
  return t;
}

ByteTable<GlyphRow> SANSKRIT992ITRANS() {
  GlyphTable t{};
  // These are the same copied bytes as the other glyph table plus 0xA0, with 1 and 3 again kept
  // for rows of their own.
  Classed(t, kGlyphCopy, {0x09, 0x20, 0x30, 0x32, {0x34, 0x39}, 0xA0});
  // Vowel texts here are romanizations that may be several characters long, such as "R^i" and
  // "OM".
  Vowels(t, kGlyphVowel,
         {{0x23, "i"}, {0x24, "I"}, {0x25, "u"}, {0x40, "e"}, {0x41, "a"}, {0x5C, "R^i"}, {0x5E, "U"},
          {0x60, "OM"}, {0xA4, "L^i"}, {0xA5, "L^I"}, {0xA7, "R^I"}});
  Vowels(t, kGlyphSign,
         {{0x26, "R^i"}, {0x45, "ai"}, {0x49, "I"}, {0x55, "U"}, {0x61, "A"}, {0x65, "e"}, {0x75, "u"},
          {0x82, "u"}, {0x83, "U"}, {0x85, "u"}, {0xA8, "R^I"}, {0xA9, "R^I"}, {0xAA, "U"}, {0xAB, "R^i"},
          {0xAF, "R^i"}, {0xB0, "R^I"}});
  // B1 is what k + t + r becomes in the ligature pass.
  Syllables(t, {{0x22, "gh"},  {0x27, "~N"},  {0x29, "ph"},  {0x2A, "dy"},  {0x3B, "Sh"},  {0x44, "Ch"},
                {0x46, "Dh"},  {0x48, "jh"},  {0x51, "Th"},  {0x5B, "N"},   {0x5D, "kSh"}, {0x62, "b"},
                {0x63, "ch"},  {0x64, "d"},   {0x66, "D"},   {0x67, "g"},   {0x68, "h"},   {0x6A, "j"},
                {0x6B, "k"},   {0x6C, "l"},   {0x6D, "m"},   {0x6E, "n"},   {0x6F, "kh"},  {0x70, "p"},
                {0x71, "T"},   {0x72, "r"},   {0x73, "s"},   {0x74, "t"},   {0x76, "v"},   {0x77, "th"},
                {0x78, "dh"},  {0x79, "y"},   {0x7A, "sh"},  {0x7C, "~n"},  {0x7D, "j~n"}, {0x84, "k", "L^i"},
                {0x86, "d", "R^i"}, {0x8A, "kk"}, {0x8B, "kch"}, {0x8C, "~Nkh"}, {0x91, "ll"}, {0x92, "hl"},
                {0x93, "~Nkt"}, {0x94, "TT"}, {0x98, "dgh"}, {0x99, "dvy"}, {0x9F, "hN"}, {0xA2, "gr"},
                {0xA6, "L"},   {0xAC, "kl"},  {0xB1, "ktr"}, {0xB2, "kn"},  {0xB3, "kr"},  {0xB4, "kt"},
                {0xB5, "khr"}, {0xB6, "gn"},  {0xB9, "ghn"}, {0xBA, "ghr"}, {0xBB, "~Nk"}, {0xBC, "~Ng"},
                {0xBD, "chch"}, {0xBE, "jj"}, {0xBF, "jr"},  {0xC0, "Chr"}, {0xC2, "~nch"}, {0xC3, "~nj"},
                {0xC4, "tt"},  {0xC6, "tn"},  {0xC7, "tr"},  {0xC9, "bh"},  {0xCA, "d", "u"}, {0xCB, "d", "U"},
                {0xCC, "dg"},  {0xCD, "dgr"}, {0xCE, "dd"},  {0xCF, "ddh"}, {0xD0, "dn"},  {0xD1, "dbh"},
                {0xD2, "dm"},  {0xD3, "db"},  {0xD4, "dr"},  {0xD5, "dry"}, {0xD6, "dv"},  {0xD7, "dhn"},
                {0xD8, "dhr"}, {0xD9, "ntr"}, {0xDA, "nn"},  {0xDC, "nr"},  {0xDD, "pt"},  {0xDF, "pn"},
                {0xE0, "pr"},  {0xE2, "bj"},  {0xE3, "bn"},  {0xE4, "br"},  {0xE5, "bhn"}, {0xE6, "bhr"},
                {0xE7, "mn"},  {0xE8, "mr"},  {0xE9, "r", "u"}, {0xEA, "r", "U"}, {0xEB, "vn"}, {0xEC, "vr"},
                {0xED, "shch"}, {0xEE, "shn"}, {0xEF, "shr"}, {0xF0, "shl"}, {0xF1, "shv"}, {0xF2, "ShT"},
                {0xF3, "ShTh"}, {0xF4, "str"}, {0xF5, "sn"}, {0xF6, "sr"},  {0xF7, "h", "u"}, {0xF8, "h", "U"},
                {0xF9, "h", "R^i"}, {0xFB, "hn"}, {0xFC, "hm"}, {0xFD, "hy"}, {0xFE, "hv"}, {0xFF, "hr"}});
  // Here 0x95 is the half "R", and 0xFA is the half "kSh" beside the full syllable 0x5D.
  Consonants(t, kGlyphHalf,
             {{0x3A, "Sh"}, {0x42, "b"},  {0x43, "ch"}, {0x47, "g"},  {0x4A, "j"},  {0x4B, "k"},  {0x4C, "l"},
              {0x4D, "m"},  {0x4E, "n"},  {0x4F, "kh"}, {0x50, "p"},  {0x53, "s"},  {0x54, "t"},  {0x56, "v"},
              {0x57, "th"}, {0x58, "dh"}, {0x59, "y"},  {0x5A, "sh"}, {0x5F, "bh"}, {0x7B, "N"},  {0x95, "R"},
              {0xAE, "kt"}, {0xB8, "gh"}, {0xC1, "~n"}, {0xC5, "tt"}, {0xC8, "tr"}, {0xDB, "nn"}, {0xDE, "pt"},
              {0xE1, "ph"}, {0xFA, "kSh"}});
  Consonants(t, kGlyphPunctuation, {{0x2C, "."}, {0x2D, "-"}, {0x2E, ".."}, {0x3D, ".a"}, {0xAD, "-"}});
  Modifiers(t, {{0x3C, ".n"}, {0x3E, "H"}, {0x7E, ".N"}, {0x87, "{\\m+}"}, {0x97, ".n"}, {0xA1, ".n"},
                {0xA3, ".c"}});
  // This must come after Modifiers. The "&" text matches the special-consonant rows 0x52 and 0x9B.
  t[0xA1].consonants.emplace(1, '&');  // also carries the reph
  Accents(t, {{0x2F, "\\_"}, {0x3F, "\\'"}, {0x9A, "\\''"}});
  SpecialVowels(t, "#", {0x21, 0x89, 0x9C});
  SpecialVowels(t, "i", {0x69});
  SpecialConsonants(t, "&", {0x52, 0x9B});
  SpecialConsonants(t, "r", {0x2B});
  SpecialConsonants(t, ".", {0x88, 0x96, 0xB7});
  SpecialConsonants(t, "y", {0x28});
  // As in the other glyph table, the "y" row 0x28 also gets the vowel "a", after SpecialConsonants
  // so that RowOf does not reset it.
  t[0x28].vowel.emplace(1, 'a');
  // Here the digits 1 and 3 are consonant rows of kGlyphClass10 rather than special vowels. That
  // shifts CR to kGlyphClass11, and LF and FF to kGlyphClass12.
  Consonants(t, kGlyphClass10, {{0x31, "1"}, {0x33, "3"}});
  Classed(t, kGlyphClass11, {0x0D});
  LineBreaks(t, kGlyphClass12);
  return t;
}

ByteTable<GlyphRow> SANSKRIT982ITRANS() {
  // This starts from a full copy of the 992 table and rewrites only the bytes listed. Each rewrite
  // goes through RowOf, so it replaces the old row whole. For example, 0x2D, punctuation "-" in
  // the 992 table, becomes the syllable "bh" with "a", and 0xC9 changes from "bh" to "thn".
  GlyphTable t = SANSKRIT992ITRANS();
  // 95 is the ṭṭh ligature that ṭ + ṭh becomes.
  Syllables(t, {{0x2D, "bh"}, {0x8F, "phr"}, {0x90, "chr"}, {0x95, "TTh"}, {0xAD, "kt"}, {0xB4, "khn"},
                {0xC9, "thn"}});
  // 0x8D takes the ".c" modifier, while 0xA3, which held ".c" in the 992 table, becomes
  // punctuation "-" below.
  Modifiers(t, {{0x8D, ".c"}});
  // The half "R" moves from 0x95, now a syllable, to 0x9D, and 0xC0 turns from the syllable "Chr"
  // into the half "jh".
  Consonants(t, kGlyphHalf, {{0x9D, "R"}, {0xC0, "jh"}});
  Consonants(t, kGlyphPunctuation, {{0xA3, "-"}});
  // 0xB7, a special "." consonant in the 992 table, becomes an accent here.
  Accents(t, {{0xB7, "\\_"}});
  return t;
}

namespace {

using TransColumn = ByteTable<TransPair>;

// This writes a TransPair that holds the action alone and replaces whatever the byte held, so
// later calls on a column override earlier ones.
void Act(TransColumn& column, TransAction action, const Bytes& bytes) {
  for (const CodePoint byte : Expand(bytes)) column[static_cast<std::size_t>(byte)] = TransPair{action};
}

// Each byte becomes a kTransToken pair that carries its text.
void TokenRows(TransColumn& column, const std::vector<std::pair<int, std::string>>& rows) {
  for (const auto& [byte, token] : rows) column[static_cast<std::size_t>(byte)] = TransPair{kTransToken, token};
}

// What every column shares: CR ignored, LF and FF as line breaks.
void LineEnds(TransColumn& column) {
  // In every column LineEnds runs before TokenRows, and no token list names 0x0A, 0x0C or 0x0D, so
  // these rows stand.
  Act(column, kTransNothing, {0x0D});
  for (const int byte : {0x0A, 0x0C}) column[static_cast<std::size_t>(byte)] = TransPair{kTransLineBreak, "\r\n"};
}

// ASCII punctuation the ITRANS fonts cannot show as romanization.
const Bytes kItransUntransformable = {{0x21, 0x26}, {0x28, 0x2B}, 0x2D, 0x2F, {0x3A, 0x40}, {0x5B, 0x60},
                                      {0x7B, 0x7E}};

}  // namespace

ByteTable<TransPair> SARVELTRANS2OSTRIVAL() {
  TransColumn c{};
  // Unlike kItransUntransformable, this list leaves out 0x2D, because this column copies it as a
  // separator together with 0x2C and 0x2E.
  Act(c, kTransUntransformable, {{0x21, 0x26}, {0x28, 0x2B}, 0x2F, {0x3A, 0x40}, {0x5B, 0x60}, {0x7B, 0x7E}});
  Act(c, kTransCopySeparator, {0x09, 0x20, 0x27, {0x2C, 0x2E}});
  // The copied letters leave gaps: 0x6F becomes the Om row and 0x77 a token row, while no call
  // here names 0x66, 0x71, 0x78 or 0x7A.
  Act(c, kTransCopyLetter, {{0x30, 0x39}, {0x61, 0x65}, {0x67, 0x6E}, 0x70, {0x72, 0x76}, 0x79});
  // The capitals mirror the copied lower-case letters: 0x41 to 0x45, 0x47 to 0x4E, 0x50, 0x52 to
  // 0x56, and 0x59.
  Act(c, kTransCapital, {{0x41, 0x45}, {0x47, 0x4E}, 0x50, {0x52, 0x56}, 0x59});
  Act(c, kTransOm, {0x4F, 0x6F});
  LineEnds(c);
  TokenRows(c, {{0x57, "+v"}, {0x77, "v"},  {0x85, "O"},   {0x8B, "z"},   {0x8C, "A"},   {0x96, "x"},
                {0x9B, "+z"}, {0xA0, "T"},  {0xA7, "f"},   {0xA8, "q"},   {0xA9, "Q"},   {0xAA, "U"},
                {0xB0, "Hj"}, {0xB2, "&"},  {0xB4, "I"},   {0xB5, "M"},   {0xB6, "D"},   {0xB7, "S"},
                {0xB9, "L"},  {0xBA, "MM"}, {0xBD, "S"},   {0xC1, "I"},   {0xC2, "L"},   {0xC3, "q"},
                {0xC6, "N"},  {0xCC, "+A"}, {0xDA, "+I"},  {0xDB, "+U"},  {0xE4, "jx"},  {0xE5, "+q"},
                {0xE6, "+T"}, {0xE7, "+I"}, {0xE8, "U"},   {0xEA, "+f"},  {0xEB, "+D"},  {0xEC, "+A"},
                {0xED, "+Q"}, {0xEE, "+H"}, {0xEF, "+N"},  {0xF1, "L"},   {0xF3, "+S"},  {0xF5, "+MM"},
                {0xF6, "N"},  {0xF7, "+M"}, {0xF9, "+M"},  {0xFA, "H"},   {0xFB, "+U"},  {0xFE, "-"},
                {0xFF, "T"}});
  return c;
}

ByteTable<TransPair> PALLADIO2ITRANS() {
  TransColumn c{};
  Act(c, kTransUntransformable, kItransUntransformable);
  Act(c, kTransCopySeparator, {0x09, 0x20, 0x2C, 0x2E});
  // 0x63 falls in the copied letters and 0x43 in the capitals; TokenRows below overrides both,
  // since it runs last.
  Act(c, kTransCopyLetter, {{0x30, 0x39}, {0x61, 0x7A}});
  Act(c, kTransCapital, {{0x41, 0x5A}});
  LineEnds(c);
  // 63 is written for "ch" (and "c"), so it reads back as "ch", which
  // keeps छ (63 68) apart from च.
  TokenRows(c, {{0x27, ".a"},  {0x43, "+ch"}, {0x63, "ch"},
                {0xC0, "+.n"}, {0xC4, "+A"},   {0xC5, "+R^i"}, {0xC7, "+sh"}, {0xC8, "+R^I"}, {0xC9, "+I"},
                {0xCB, "+N"},  {0xCC, "+~N"},  {0xCF, "+~n"},  {0xD0, "+.N"}, {0xD1, "+Sh"},  {0xD2, "+D"},
                {0xD5, "+R"},  {0xD6, "+T"},   {0xD7, "\\'"},  {0xD8, "+L"},  {0xD9, "+H"},   {0xDA, "+G"},
                {0xDB, "+K"},  {0xDC, "+U"},   {0xDD, "+L^I"}, {0xDE, "\\_"}, {0xDF, "+L^i"}, {0xE0, ".n"},
                {0xE4, "A"},   {0xE5, "R^i"},  {0xE7, "sh"},   {0xE8, "R^I"}, {0xE9, "I"},    {0xEB, "N"},
                {0xEC, "~N"},  {0xEF, "~n"},   {0xF0, ".N"},   {0xF1, "Sh"},  {0xF2, "D"},    {0xF5, "R"},
                {0xF6, "T"},   {0xF7, "\\''"}, {0xF8, "L"},    {0xF9, "H"},   {0xFA, "G"},    {0xFB, "K"},
                {0xFC, "U"},   {0xFD, "L^I"},  {0xFE, "+K"},   {0xFF, "L^i"}});
  return c;
}

ByteTable<TransPair> TRANSLIT982ITRANS() {
  TransColumn c{};
  Act(c, kTransUntransformable, kItransUntransformable);
  Act(c, kTransCopySeparator, {0x09, 0x20, 0x27, 0x2C, 0x2E});
  // The action stays kTransCopySeparator and only the token is added, unlike in PALLADIO2ITRANS,
  // where 0x27 is a plain token row.
  c[0x27].token = ".a";
  // There are no kTransCapital rows here: upper-case letters are copied just like lower-case ones,
  // and 0x63 is then overridden by the "ch" token.
  Act(c, kTransCopyLetter, {{0x30, 0x39}, {0x41, 0x5A}, {0x61, 0x7A}});
  LineEnds(c);
  TokenRows(c, {{0x63, "ch"}, {0x98, "A"},  {0x9F, "I"},   {0xA4, "\\'"}, {0xA7, "\\''"}, {0xA8, "U"},
                {0xAE, "R^i"}, {0xB0, "\\_"}, {0xB2, "R^I"}, {0xB9, "L^i"}, {0xD2, ".N"},  {0xD5, ".n"},
                {0xD7, "H"},  {0xF0, "~N"},  {0xF1, "~n"},  {0xF5, "N"},   {0xF7, "T"},    {0xFD, "D"},
                {0xFE, "sh"}, {0xFF, "Sh"}});
  return c;
}

TextList ITRANSDISJOIN() {
  // Twenty-two sequences, each exactly two characters long.
  return {"aa", "ii", "uu", "ai", "au", "kh", "gh", "Ch", "jh", "Th", "Dh",
          "th", "dh", "ph", "bh", "Sh", "j~", ".h", ".a", ".n", ".N", ".D"};
}

}  // namespace veltrana
