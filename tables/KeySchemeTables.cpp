// Key-scheme and ISCII tables: the four ASCII key tables and the ISCII byte
// table decode towards Unicode Devanagari; UNIDEV2SCHEME and UNIDEV2ISCII
// encode from it and are derived from the decoding tables by the rules below.
#include "KeySchemeTables.h"

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>

#include "DevanagariCodes.h"
#include "TableBuilders.h"

namespace veltrana {

namespace {

// LF, FF and CR: every scheme writes them as CR LF.
const std::vector<CodeRange> kLineBreakCodes = {10, 12, 13};
// "&", "(", ")", "+", ",", "=", "_": keys of Ostrival and WX, copied by Phonetic.
const std::vector<CodeRange> kPunctuationCodes = {38, 40, 41, 43, 44, 61, 95};
// TAB, blank and "-".
const std::vector<CodeRange> kCopiedCodes = {9, 32, 45};

// ---- Key tables ------------------------------------------------------------

// A key with the code points of its row.
struct KeyLiteral {
  // Token text that the row is filed under; WithAction passes it through unchanged as the map key.
  std::string key;
  // First code of the row. Every literal in this file sets it, and CodesNamedBy reads it for
  // vowel, modifier, consonant, sign and two-mark rows.
  std::optional<CodePoint> cp1;
  // Second code, or empty. For a vowel row CodesNamedBy maps it back to the same key as cp1. For
  // two-mark and conjunct rows it is the second code that the key stands for.
  std::optional<CodePoint> cp2;
};

// The rows of keys that share one action.
KeyedRows<KeyRow> WithAction(KeyAction action, const std::vector<KeyLiteral>& literals) {
  // Turns literals into keyed rows that all carry the same action, keeping the literals' order for
  // AddRows.
  KeyedRows<KeyRow> rows;
  rows.reserve(literals.size());
  for (const KeyLiteral& literal : literals) rows.emplace_back(literal.key, KeyRow{action, literal.cp1, literal.cp2});
  return rows;
}

// Row maker handed to AddAscending, which gives each key in its list one code counting up from a
// start code. For example, 0xA830 plus ten keys ends at 0xA839, the range that SchemeCodes lists.
KeyRow SignRow(CodePoint code) { return {kKeySign, code, std::nullopt}; }

// Every key table writes its line breaks as CR LF.
const KeyRow kLineBreakRow = {kKeyLineBreak, 0x000D, 0x000A};

// Keys "0" to "9" in order, so AddAscending from kDigitZero gives key "3" the code kDigitZero + 3.
const TextList kDigitKeys = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};

}  // namespace

// Groups are added one after another. TokensOf later keeps the first key it meets for each code,
// so where two keys name one code, such as "ea" and "Ea" for 0x090D, the order in which the table
// yields them decides which one becomes the encoder's token.
KeyTable OSTRIVAL2UNIDEV() {
  KeyTable table;
  // Tab, blank and "-" are the codes in kCopiedCodes, which OstrivalAction marks as kSchemeCopy.
  AddKeys(table, {"\t", " ", "-"}, KeyRow{kKeyCopy});
  // Both codes of a vowel row map back to its key. "a", "O" and "[djo]" carry one code only.
  AddRows(table, WithAction(kKeyVowel, {
      {"a", 0x0905, {}}, {"aa", 0x0972, 0x0972}, {"ao", 0x0904, 0x0904}, {"aw", 0x0975, 0x094F},
      {"A", 0x0906, 0x093E}, {"i", 0x0907, 0x093F}, {"I", 0x0908, 0x0940}, {"u", 0x0909, 0x0941},
      {"ue", 0x0976, 0x0956}, {"U", 0x090A, 0x0942}, {"Ue", 0x0977, 0x0957}, {"q", 0x090B, 0x0943},
      {"Q", 0x0960, 0x0944}, {"w", 0x090C, 0x0962}, {"W", 0x0961, 0x0963}, {"e", 0x090F, 0x0947},
      {"ea", 0x090D, 0x0945}, {"Ea", 0x090D, 0x0955}, {"eu", 0x090E, 0x0946}, {"ei", 0xA8FE, 0xA8FF},
      {"ai", 0x0910, 0x0948}, {"o", 0x0913, 0x094B}, {"oa", 0x0911, 0x0949}, {"ou", 0x0912, 0x094A},
      {"oe", 0x0973, 0x093A}, {"Oe", 0x0974, 0x093B}, {"au", 0x0914, 0x094C}, {"O", 0x0950, {}},
      {"[djo]", 0xA8FD, {}},
  }));
  // Repeating "M" steps down through codes: "M" is 0x0902, "MM" is 0x0901 and "MMM" is 0x0900.
  AddRows(table, WithAction(kKeyModifier, {
      {"M", 0x0902, {}}, {"MM", 0x0901, {}}, {"MMM", 0x0900, {}}, {"H", 0x0903, {}}, {"'", 0x093D, {}},
      {"[dm]", 0x094E, {}},
  }));
  // A trailing "*" or "^" picks a variant code of the bare key, for example "k" 0x0915 and "k*"
  // 0x0958.
  AddRows(table, WithAction(kKeyConsonant, {
      {"k", 0x0915, {}}, {"k*", 0x0958, {}}, {"kh", 0x0916, {}}, {"kh*", 0x0959, {}}, {"g", 0x0917, {}},
      {"g*", 0x095A, {}}, {"g^", 0x097B, {}}, {"gh", 0x0918, {}}, {"z", 0x0919, {}}, {"c", 0x091A, {}},
      {"ch", 0x091B, {}}, {"j", 0x091C, {}}, {"j*", 0x095B, {}}, {"J", 0x0979, {}}, {"j^", 0x097C, {}},
      {"jh", 0x091D, {}}, {"x", 0x091E, {}}, {"T", 0x091F, {}}, {"Th", 0x0920, {}}, {"D", 0x0921, {}},
      {"D*", 0x095C, {}}, {"D^", 0x097E, {}}, {"d^", 0x0978, {}}, {"Dh", 0x0922, {}}, {"Dh*", 0x095D, {}},
      {"N", 0x0923, {}}, {"t", 0x0924, {}}, {"th", 0x0925, {}}, {"d", 0x0926, {}}, {"dh", 0x0927, {}},
      {"n", 0x0928, {}}, {"n*", 0x0929, {}}, {"p", 0x092A, {}}, {"ph", 0x092B, {}}, {"ph*", 0x095E, {}},
      {"b", 0x092C, {}}, {"b^", 0x097F, {}}, {"bh", 0x092D, {}}, {"m", 0x092E, {}}, {"y", 0x092F, {}},
      {"y*", 0x095F, {}}, {"Y", 0x097A, {}}, {"r", 0x0930, {}}, {"r*", 0x0931, {}}, {"l", 0x0932, {}},
      {"v", 0x0935, {}}, {"f", 0x0936, {}}, {"S", 0x0937, {}}, {"s", 0x0938, {}}, {"h", 0x0939, {}},
      {"L", 0x0933, {}}, {"L*", 0x0934, {}}, {"X", 0x097D, {}},
  }));
  // The "." and ".." keys are single-code rows for 0x0964 and 0x0965. "=" gives 0x094D a token
  // here, but ColumnTokens erases it.
  AddRows(table, WithAction(kKeySign, {
      {"Hj", 0x1CF5, {}}, {"Hu", 0x1CF6, {}}, {".", 0x0964, {}}, {"..", 0x0965, {}}, {"=", 0x094D, {}},
      {"[da]", 0x0970, {}}, {"[dd]", 0x0971, {}}, {"_", 0x0952, {}}, {"|", 0x0951, {}}, {"[rg]", 0x0953, {}},
      {"[ra]", 0x0954, {}}, {"Rs", 0x20A8, {}}, {"R", 0x20B9, {}},
  }));
  // Digit keys are sign rows, so each digit code gets its key as token.
  AddAscending(table, kDigitZero, kDigitKeys, SignRow);
  // There are 37 keys here, covering 0x1CD0 to 0x1CF4. "Hj" and "Hu" above cover 0x1CF5 and
  // 0x1CF6, and the next call resumes at 0x1CF7.
  AddAscending(table, 0x1CD0, {
      "[stk]", "[sts]", "[stp]", "[stn]", "[yms]", "[yas]", "[ys]", "[yks]", "[yc]", "[ykss]", "[ys2]",
      "[ys3]", "[yka]", "[yd]", "[bd2]", "[bd3]", "[rks]", "[as]", "[yvs]", "[yvu]", "[yvur]", "[yva]",
      "[yvar]", "[yvut]", "[yvat]", "[yaa]", "[yab]", "[yav]", "[yavt]", "[yt]", "[yalh]", "[yal]",
      "[yalr]", "[yaum]", "[arv]", "[arvr]", "[yca]",
  }, SignRow);
  AddAscending(table, 0x1CF7, {"[sak]", "[sjr]", "[sjdr]", "[ydaa]"}, SignRow);
  AddAscending(table, 0xA830, {
      "[n14]", "[n12]", "[n34]", "[n116]", "[n18]", "[n316]", "[nqu]", "[npl]", "[nru]", "[nqn]",
  }, SignRow);
  // There are 29 keys here, covering 0xA8E0 to 0xA8FC. "[djo]" and "ei" in the vowel group fill
  // 0xA8FD to 0xA8FF.
  AddAscending(table, 0xA8E0, {
      "[su0]", "[su1]", "[su2]", "[su3]", "[su4]", "[su5]", "[su6]", "[su7]", "[su8]", "[su9]", "[sua]",
      "[suu]", "[suk]", "[sun]", "[sup]", "[sur]", "[suv]", "[su']", "[sc]", "[scv]", "[sccv]", "[sc2]",
      "[sc3]", "[sc']", "[dp]", "[dg]", "[dc]", "[db]", "[ds]",
  }, SignRow);
  AddAscending(table, 0x11B00, {
      "[bh]", "[bhs]", "[bl]", "[blh]", "[bx]", "[bxh]", "[b5]", "[b9]", "[b9r]", "[bm]",
  }, SignRow);
  AddAscending(table, 0x0FD5, {"[xpr]", "[xpl]", "[xdr]", "[xdl]"}, SignRow);
  // "\\" decodes to nothing; it is the separator that OSTRIVALDISJOIN pairs are split with.
  AddKeys(table, {"\\"}, KeyRow{kKeyIgnore});
  // Every line-break key gets the shared CR LF row.
  AddLineBreaks(table, kLineBreakRow);
  // ":", ";" and "*" carry two codes, so CodesNamedBy gives them no token; the encoder reaches ":"
  // and ";" through SchemeFollowers instead. "[dv]" has one code, so 0x200B does get it as its
  // token.
  AddRows(table, WithAction(kKeyTwoMarks, {
      {":", 0x094D, 0x200C}, {";", 0x094D, 0x200D}, {"*", 0x093C, 0x094D}, {"[dv]", 0x200B, {}},
  }));
  return table;
}

// Every letter is a single-code sign row, so each code's token is simply its key. A trailing "+"
// picks a variant, for example "k" 0x0915 and "k+" 0x0958.
KeyTable WX2UNIDEV() {
  KeyTable table;
  // No "-" key here, but OtherColumnAction still copies code 45 for this column.
  AddKeys(table, {"\t", " "}, KeyRow{kKeyCopy});
  AddLineBreaks(table, kLineBreakRow);
  // These two-code keys yield no tokens. "__" and "_+" come back through the 0x094D followers, and
  // "+" comes back as the nukta token set in ColumnTokens.
  AddRows(table, WithAction(kKeyTwoMarks, {{"__", 0x094D, 0x200C}, {"_+", 0x094D, 0x200D}, {"+", 0x093C, 0x094D}}));
  AddRows(table, WithAction(kKeySign, {
      {"Z", 0x0901, {}}, {"M", 0x0902, {}}, {"H", 0x0903, {}}, {"aV", 0x0904, {}}, {"a", 0x0905, {}},
      {"aA", 0x0906, {}}, {"ai", 0x0907, {}}, {"aI", 0x0908, {}}, {"au", 0x0909, {}}, {"aU", 0x090A, {}},
      {"aq", 0x090B, {}}, {"alq", 0x090C, {}}, {"aEY", 0x090D, {}}, {"aeV", 0x090E, {}}, {"ae", 0x090F, {}},
      {"aE", 0x0910, {}}, {"aOY", 0x0911, {}}, {"aoV", 0x0912, {}}, {"ao", 0x0913, {}}, {"aO", 0x0914, {}},
      {"k", 0x0915, {}}, {"K", 0x0916, {}}, {"g", 0x0917, {}}, {"G", 0x0918, {}}, {"f", 0x0919, {}},
      {"c", 0x091A, {}}, {"C", 0x091B, {}}, {"j", 0x091C, {}}, {"J", 0x091D, {}}, {"F", 0x091E, {}},
      {"t", 0x091F, {}}, {"T", 0x0920, {}}, {"d", 0x0921, {}}, {"D", 0x0922, {}}, {"N", 0x0923, {}},
      {"w", 0x0924, {}}, {"W", 0x0925, {}}, {"x", 0x0926, {}}, {"X", 0x0927, {}}, {"n", 0x0928, {}},
      {"n+", 0x0929, {}}, {"p", 0x092A, {}}, {"P", 0x092B, {}}, {"b", 0x092C, {}}, {"B", 0x092D, {}},
      {"m", 0x092E, {}}, {"y", 0x092F, {}}, {"r", 0x0930, {}}, {"l", 0x0932, {}}, {"lY", 0x0933, {}},
      {"lY+", 0x0934, {}}, {"v", 0x0935, {}}, {"S", 0x0936, {}}, {"R", 0x0937, {}}, {"s", 0x0938, {}},
      {"h", 0x0939, {}}, {"z", 0x093D, {}}, {"A", 0x093E, {}}, {"i", 0x093F, {}}, {"I", 0x0940, {}},
      {"u", 0x0941, {}}, {"U", 0x0942, {}}, {"q", 0x0943, {}}, {"Q", 0x0944, {}}, {"EY", 0x0945, {}},
      {"eV", 0x0946, {}}, {"e", 0x0947, {}}, {"E", 0x0948, {}}, {"OY", 0x0949, {}}, {"oV", 0x094A, {}},
      {"o", 0x094B, {}}, {"O", 0x094C, {}}, {"_", 0x094D, {}}, {"O+", 0x0950, {}}, {"k+", 0x0958, {}},
      {"K+", 0x0959, {}}, {"g+", 0x095A, {}}, {"j+", 0x095B, {}}, {"d+", 0x095C, {}}, {"D+", 0x095D, {}},
      {"P+", 0x095E, {}}, {"y+", 0x095F, {}}, {"aQ", 0x0960, {}}, {"alQ", 0x0961, {}}, {"lq", 0x0962, {}},
      {"lQ", 0x0963, {}}, {"|", 0x0964, {}}, {"||", 0x0965, {}},
  }));
  AddAscending(table, kDigitZero, kDigitKeys, SignRow);
  // "o+" is added after the digits as its own single-row group.
  AddRows(table, WithAction(kKeySign, {{"o+", 0x0970, {}}}));
  return table;
}

// A trailing "]" picks a further code of the bare key, for example "k" 0x0915 and "k]" 0x0958.
KeyTable INSCRIPT2UNIDEV() {
  KeyTable table;
  AddKeys(table, {"\t", " "}, KeyRow{kKeyCopy});
  AddLineBreaks(table, kLineBreakRow);
  // Two-code rows yield no tokens. "d]" and "dd" return via the 0x094D followers, and "]" returns
  // as the nukta token.
  AddRows(table, WithAction(kKeyTwoMarks, {{"d]", 0x094D, 0x200D}, {"dd", 0x094D, 0x200C}, {"]", 0x093C, 0x094D}}));
  // Conjunct rows fall to the default of CodesNamedBy, so none of these keys becomes a token. "#"
  // and "$" are written only through the followers of 0x094D before 0x0930 and of 0x0930 before
  // 0x094D.
  AddRows(table, WithAction(kKeyConjunct, {
      {"#", 0x094D, 0x0930}, {"$", 0x0930, 0x094D}, {"%", 0x091C, 0x091E}, {"^", 0x0924, 0x0930},
      {"&", 0x0915, 0x0937}, {"*", 0x0936, 0x0930},
  }));
  AddRows(table, WithAction(kKeySign, {
      {"X", 0x0901, {}}, {"x", 0x0902, {}}, {"_", 0x0903, {}}, {"a]", 0x0904, {}}, {"D", 0x0905, {}},
      {"E", 0x0906, {}}, {"F", 0x0907, {}}, {"R", 0x0908, {}}, {"G", 0x0909, {}}, {"T", 0x090A, {}},
      {"+", 0x090B, {}}, {"F]", 0x090C, {}}, {"!", 0x090D, {}}, {"Z", 0x090E, {}}, {"S", 0x090F, {}},
      {"W", 0x0910, {}}, {"|", 0x0911, {}}, {"~", 0x0912, {}}, {"A", 0x0913, {}}, {"Q", 0x0914, {}},
      {"k", 0x0915, {}}, {"K", 0x0916, {}}, {"i", 0x0917, {}}, {"I", 0x0918, {}}, {"U", 0x0919, {}},
      {";", 0x091A, {}}, {":", 0x091B, {}}, {"p", 0x091C, {}}, {"P", 0x091D, {}}, {"}", 0x091E, {}},
      {"'", 0x091F, {}}, {"\"", 0x0920, {}}, {"[", 0x0921, {}}, {"{", 0x0922, {}}, {"C", 0x0923, {}},
      {"l", 0x0924, {}}, {"L", 0x0925, {}}, {"o", 0x0926, {}}, {"O", 0x0927, {}}, {"v", 0x0928, {}},
      {"V", 0x0929, {}}, {"h", 0x092A, {}}, {"H", 0x092B, {}}, {"y", 0x092C, {}}, {"Y", 0x092D, {}},
      {"c", 0x092E, {}}, {"/", 0x092F, {}}, {"j", 0x0930, {}}, {"J", 0x0931, {}}, {"n", 0x0932, {}},
      {"N", 0x0933, {}}, {"b", 0x0934, {}}, {"B", 0x0935, {}}, {"M", 0x0936, {}}, {"<", 0x0937, {}},
      {"m", 0x0938, {}}, {"u", 0x0939, {}}, {">]", 0x093D, {}}, {"e", 0x093E, {}}, {"f", 0x093F, {}},
      {"r", 0x0940, {}}, {"g", 0x0941, {}}, {"t", 0x0942, {}}, {"=", 0x0943, {}}, {"=]", 0x0944, {}},
      {"@", 0x0945, {}}, {"z", 0x0946, {}}, {"s", 0x0947, {}}, {"w", 0x0948, {}}, {"\\", 0x0949, {}},
      {"`", 0x094A, {}}, {"a", 0x094B, {}}, {"q", 0x094C, {}}, {"d", 0x094D, {}}, {"X]", 0x0950, {}},
      {"k]", 0x0958, {}}, {"K]", 0x0959, {}}, {"i]", 0x095A, {}}, {"p]", 0x095B, {}}, {"[]", 0x095C, {}},
      {"{]", 0x095D, {}}, {"H]", 0x095E, {}}, {"?", 0x095F, {}}, {"+]", 0x0960, {}}, {"R]", 0x0961, {}},
      {"f]", 0x0962, {}}, {"r]", 0x0963, {}}, {">", 0x0964, {}}, {">>", 0x0965, {}},
  }));
  AddAscending(table, kDigitZero, kDigitKeys, SignRow);
  AddRows(table, WithAction(kKeySign, {{"o]", 0x0970, {}}}));
  return table;
}

// Like WX and Inscript, this table uses single-code sign rows. The nukta token ">" is already a
// key here (0x093C).
KeyTable PHONETIC2UNIDEV() {
  KeyTable table;
  // These are kCopiedCodes plus kPunctuationCodes, the same set that OtherColumnAction copies for
  // the phonetic column.
  AddKeys(table, {"\t", " ", "&", "(", ")", "+", ",", "-", "=", "_"}, KeyRow{kKeyCopy});
  AddLineBreaks(table, kLineBreakRow);
  // These conjunct keys yield no tokens, and no follower row has a phonetic pair, so the encoder
  // never writes them.
  AddRows(table, WithAction(kKeyConjunct, {{"X", 0x0915, 0x0937}, {"^", 0x091C, 0x091E}, {"*", 0x0936, 0x0930}}));
  AddRows(table, WithAction(kKeySign, {
      {"Z", 0x0901, {}}, {"M", 0x0902, {}}, {"H", 0x0903, {}}, {"F", 0x0905, {}}, {"A", 0x0906, {}},
      {";", 0x0907, {}}, {":", 0x0908, {}}, {"'", 0x0909, {}}, {"\"", 0x090A, {}}, {"]", 0x090B, {}},
      {"!", 0x090D, {}}, {"~", 0x090E, {}}, {"/", 0x090F, {}}, {"?", 0x0910, {}}, {"#", 0x0911, {}},
      {"|", 0x0912, {}}, {"q", 0x0913, {}}, {"Q", 0x0914, {}}, {"k", 0x0915, {}}, {"K", 0x0916, {}},
      {"g", 0x0917, {}}, {"G", 0x0918, {}}, {"z", 0x0919, {}}, {"c", 0x091A, {}}, {"C", 0x091B, {}},
      {"j", 0x091C, {}}, {"J", 0x091D, {}}, {"%", 0x091E, {}}, {"w", 0x091F, {}}, {"W", 0x0920, {}},
      {"[", 0x0921, {}}, {"{", 0x0922, {}}, {"N", 0x0923, {}}, {"t", 0x0924, {}}, {"T", 0x0925, {}},
      {"d", 0x0926, {}}, {"D", 0x0927, {}}, {"n", 0x0928, {}}, {"<", 0x0929, {}}, {"p", 0x092A, {}},
      {"P", 0x092B, {}}, {"b", 0x092C, {}}, {"B", 0x092D, {}}, {"m", 0x092E, {}}, {"y", 0x092F, {}},
      {"r", 0x0930, {}}, {"}", 0x0931, {}}, {"l", 0x0932, {}}, {"L", 0x0933, {}}, {"V", 0x0934, {}},
      {"v", 0x0935, {}}, {"S", 0x0936, {}}, {"x", 0x0937, {}}, {"s", 0x0938, {}}, {"h", 0x0939, {}},
      {">", 0x093C, {}}, {"a", 0x093E, {}}, {"i", 0x093F, {}}, {"I", 0x0940, {}}, {"u", 0x0941, {}},
      {"U", 0x0942, {}}, {"R", 0x0943, {}}, {"@", 0x0945, {}}, {"`", 0x0946, {}}, {"e", 0x0947, {}},
      {"E", 0x0948, {}}, {"$", 0x0949, {}}, {"\\", 0x094A, {}}, {"o", 0x094B, {}}, {"O", 0x094C, {}},
      {"f", 0x094D, {}}, {"k>", 0x0958, {}}, {"K>", 0x0959, {}}, {"g>", 0x095A, {}}, {"j>", 0x095B, {}},
      {"[>", 0x095C, {}}, {"{>", 0x095D, {}}, {"P>", 0x095E, {}}, {"Y", 0x095F, {}}, {".", 0x0964, {}},
      {"..", 0x0965, {}},
  }));
  AddAscending(table, kDigitZero, kDigitKeys, SignRow);
  return table;
}

// ---- ISCII2UNIDEV --------------------------------------------------------------

namespace {

// A letter byte: its code point and, where it has one, the code point that
// it yields when the nukta byte 0xE9 follows.
struct IsciiLetter {
  // The byte that the row is stored at in ISCII2UNIDEV.
  uint8_t byte;
  // Code stored as cp1.
  CodePoint cp;
  // Set only for bytes that turn into kIsciiInNuktaForm rows, where it becomes cp2.
  std::optional<CodePoint> nuktaForm;
};

// The values that an EXT byte (0xF0) followed by `byte` yields.
struct IsciiExt {
  // Byte that already has, or gets, a row. Only its ext fields are written.
  uint8_t byte;
  // First EXT value. ReadIsciiSources sorts rows by whether ext2 is set and whether this equals
  // kVisarga.
  CodePoint ext1;
  // Second EXT value, empty when the byte yields one value.
  std::optional<CodePoint> ext2;
};

// Several nukta forms are also the plain code of another byte, for example 0xC6 gives 0x0929 as
// its nukta form and 0xC7 gives 0x0929 alone. The encoder then prefers the single byte, because
// UniDevToIsciiRow checks byteOf before nuktaByteOf.
const std::vector<IsciiLetter> kIsciiLetters = {
    {0xA1, 0x0901, 0x0950}, {0xA2, 0x0902, {}}, {0xA3, 0x0903, {}}, {0xA4, 0x0905, {}},
    {0xA5, 0x0906, {}}, {0xA6, 0x0907, 0x090C}, {0xA7, 0x0908, 0x0961}, {0xA8, 0x0909, {}},
    {0xA9, 0x090A, {}}, {0xAA, 0x090B, 0x0960}, {0xAB, 0x090E, {}}, {0xAC, 0x090F, {}},
    {0xAD, 0x0910, {}}, {0xAE, 0x090D, {}}, {0xAF, 0x0912, {}}, {0xB0, 0x0913, {}},
    {0xB1, 0x0914, {}}, {0xB2, 0x0911, {}}, {0xB3, 0x0915, 0x0958}, {0xB4, 0x0916, 0x0959},
    {0xB5, 0x0917, 0x095A}, {0xB6, 0x0918, {}}, {0xB7, 0x0919, {}}, {0xB8, 0x091A, {}},
    {0xB9, 0x091B, {}}, {0xBA, 0x091C, 0x095B}, {0xBB, 0x091D, {}}, {0xBC, 0x091E, {}},
    {0xBD, 0x091F, {}}, {0xBE, 0x0920, {}}, {0xBF, 0x0921, 0x095C}, {0xC0, 0x0922, 0x095D},
    {0xC1, 0x0923, {}}, {0xC2, 0x0924, {}}, {0xC3, 0x0925, {}}, {0xC4, 0x0926, {}},
    {0xC5, 0x0927, {}}, {0xC6, 0x0928, 0x0929}, {0xC7, 0x0929, {}}, {0xC8, 0x092A, {}},
    {0xC9, 0x092B, 0x095E}, {0xCA, 0x092C, {}}, {0xCB, 0x092D, {}}, {0xCC, 0x092E, {}},
    {0xCD, 0x092F, 0x095F}, {0xCE, 0x095F, {}}, {0xCF, 0x0930, 0x0931}, {0xD0, 0x0931, {}},
    {0xD1, 0x0932, {}}, {0xD2, 0x0933, 0x0934}, {0xD3, 0x0934, {}}, {0xD4, 0x0935, {}},
    {0xD5, 0x0936, {}}, {0xD6, 0x0937, {}}, {0xD7, 0x0938, {}}, {0xD8, 0x0939, {}},
    {0xD9, 0x200B, {}}, {0xDA, 0x093E, {}}, {0xDB, 0x093F, 0x0962}, {0xDC, 0x0940, 0x0963},
    {0xDD, 0x0941, {}}, {0xDE, 0x0942, {}}, {0xDF, 0x0943, 0x0944}, {0xE0, 0x0946, {}},
    {0xE1, 0x0947, {}}, {0xE2, 0x0948, {}}, {0xE3, 0x0945, {}}, {0xE4, 0x094A, {}},
    {0xE5, 0x094B, {}}, {0xE6, 0x094C, {}}, {0xE7, 0x0949, {}}, {0xE9, 0x093C, {}},
    {0xEA, 0x0964, 0x093D},
};

// Some values repeat: 0xA4 and 0xAF both give 0x1CEE alone, and ReadIsciiSources keeps the lower
// byte, 0xA4. 0xB7 gives two values whose first is not the visarga, so it feeds neither EXT map.
const std::vector<IsciiExt> kIsciiExtValues = {
    {0xA1, 0x0903, 0x1CE2}, {0xA2, 0xA8F8, {}}, {0xA3, 0x1CE9, {}}, {0xA4, 0x1CEE, {}},
    {0xA5, 0x1CEC, {}}, {0xA6, 0x1CEA, {}}, {0xA7, 0x1CEB, {}}, {0xA8, 0x0903, 0x1CE4},
    {0xA9, 0x0903, 0x1CE5}, {0xAA, 0x0903, 0x1CE6}, {0xAB, 0x1CF1, {}}, {0xAC, 0x1CF5, {}},
    {0xAD, 0xA8F3, {}}, {0xAE, 0xA8F5, {}}, {0xAF, 0x1CEE, {}}, {0xB0, 0x1CF0, {}},
    {0xB1, 0x1CEF, {}}, {0xB2, 0x0967, {}}, {0xB3, 0x0969, {}}, {0xB4, 0x1CE1, {}},
    {0xB5, 0x0951, {}}, {0xB6, 0x1CDA, {}}, {0xB7, 0x0951, 0x0952}, {0xB8, 0x0952, {}},
    {0xB9, 0x1CD5, {}}, {0xBA, 0x1CD8, {}}, {0xBB, 0x1CDE, {}}, {0xBC, 0x1CD6, {}},
    {0xBD, 0x1CDD, {}}, {0xBE, 0x1CDC, {}}, {0xBF, 0x0970, {}},
};

// Writes the whole row into every byte of the expanded ranges, replacing whatever was there.
void SetBytes(IsciiDecodingTable& table, const std::vector<CodeRange>& bytes, const IsciiInRow& row) {
  for (const CodePoint byte : Expand(bytes)) table[byte] = row;
}

}  // namespace

// Order matters. Each letter, halant, EXT and digit step replaces a whole row, while the EXT loop
// at the end writes only ext1 and ext2. Running that loop earlier would let the letter rows wipe
// out the EXT values.
IsciiDecodingTable ISCII2UNIDEV() {
  IsciiDecodingTable table;
  table.fill(IsciiInRow{});  // every byte not named below is invalid
  // Tab and 0x20 to 0x7E are copied through unchanged.
  SetBytes(table, {0x09, {0x20, 0x7E}}, {kIsciiInCopy});
  // LF, FF and CR become line breaks.
  SetBytes(table, {0x0A, 0x0C, 0x0D}, {kIsciiInLineBreak});
  // Letters with a nukta form keep both codes: cp1 for the byte alone, cp2 for the byte followed
  // by 0xE9.
  for (const IsciiLetter& letter : kIsciiLetters) {
    table[letter.byte] = letter.nuktaForm ? IsciiInRow{kIsciiInNuktaForm, letter.cp, letter.nuktaForm}
                                          : IsciiInRow{kIsciiInCharacter, letter.cp};
  }
  // The halant row carries three codes: virama, ZWJ, ZWNJ.
  table[kIsciiHalant] = {kIsciiInHalant, kVirama, kZwj, kZwnj};
  table[0xF0] = {kIsciiInExt};
  // Bytes 0xF1 to 0xFA are the ten digits: 0xF1 gives kDigitZero and 0xFA gives kDigitZero + 9.
  for (CodePoint byte = 0xF1; byte <= 0xFA; ++byte) table[byte] = {kIsciiInCharacter, kDigitZero + byte - 0xF1};
  // Bytes outside ISCII-91 with rows of their own.
  table[0x91] = {kIsciiInCharacter, kDoubleDanda};
  // 0x91 and 0x92 get code rows, but ReadIsciiSources skips them, so the encoder never writes
  // them.
  table[0x92] = {kIsciiInCharacter, 0x0970};
  for (const IsciiExt& ext : kIsciiExtValues) {
    // This merges into the byte's existing row. For example, 0xA1 keeps its letter codes and gains
    // ext1 and ext2.
    table[ext.byte].ext1 = ext.ext1;
    table[ext.byte].ext2 = ext.ext2;
  }
  return table;
}

// ---- UNIDEV2SCHEME ---------------------------------------------------------------

namespace {

using TokenMap = std::unordered_map<CodePoint, std::string>;

// The codes a key table row yields as a token: the code alone (actions 3, 4
// and 5, or action 8 without a second code) or either code of a vowel row.
std::vector<CodePoint> CodesNamedBy(const KeyRow& row) {
  // Actions not listed (copy, ignore, line break, conjunct, invalid) name no code, so their keys
  // never become tokens.
  switch (row.action) {
    // Both codes of a vowel row get the same key, for example "A" for 0x0906 and 0x093E.
    case kKeyVowel: return row.cp2 ? std::vector{*row.cp1, *row.cp2} : std::vector{*row.cp1};
    case kKeyModifier:
    case kKeyConsonant:
    case kKeySign: return {*row.cp1};
    // Only a two-mark row with one code, such as "[dv]", yields a token.
    case kKeyTwoMarks: return row.cp2 ? std::vector<CodePoint>{} : std::vector{*row.cp1};
    default: return {};
  }
}

// The token of each code: the first key, in table order, that names it.
TokenMap TokensOf(const KeyTable& keyTable) {
  // try_emplace leaves an existing entry alone, so the first key met for a code wins and later
  // keys for it are dropped.
  TokenMap tokens;
  for (const auto& [key, row] : keyTable) {
    for (const CodePoint code : CodesNamedBy(row)) tokens.try_emplace(code, std::get<std::string>(key));
  }
  return tokens;
}

// The key table that each column's tokens come from.
constexpr std::array<KeyTable (*)(), kSchemeColumns> kColumnKeyTables = {OSTRIVAL2UNIDEV, WX2UNIDEV,
                                                                          INSCRIPT2UNIDEV, PHONETIC2UNIDEV};

// The tokens of one column: those of its key table, with the exceptions to
// the rule.
TokenMap ColumnTokens(SchemeColumnNumber column) {
  // Nukta token per column, indexed the same way as kColumnKeyTables.
  constexpr std::array<const char*, kSchemeColumns> kNuktaTokens = {"*", "+", "]", ">"};
  // Builds the column's key table afresh on each call.
  TokenMap tokens = TokensOf(kColumnKeyTables[column]());
  // LF, FF and CR all get "\r\n", overriding any key found for them.
  for (const CodePoint lineBreak : Expand(kLineBreakCodes)) tokens[lineBreak] = "\r\n";
  // Ostrival, WX and Inscript name the nukta only inside two-code rows, so without this line it
  // would have no token in those columns.
  tokens[kNukta] = kNuktaTokens[column];
  // Removes "=" as the Ostrival virama token. OstrivalAction still marks the virama as
  // kSchemeViramaOrNukta, so its pair has an action but no token.
  if (column == kOstrivalColumn) tokens.erase(kVirama);
  return tokens;
}

// Actions of the Ostrival column; every other key is a literal.
const std::vector<std::pair<SchemeAction, std::vector<CodeRange>>> kOstrivalActions = {
    {kSchemeUntransformable, kPunctuationCodes},
    {kSchemeCopy, kCopiedCodes},
    {kSchemeIndependentVowel, {{0x0904, 0x0914}, 0x0950, 0x0960, 0x0961, {0x0972, 0x0977}, 0xA8FE}},
    {kSchemeVowelSign, {0x093A, 0x093B, {0x093E, 0x094C}, 0x094E, 0x094F, {0x0955, 0x0957}, 0x0962, 0x0963,
                        0xA8FF}},
    {kSchemeModifier, {{0x0900, 0x0903}}},
    {kSchemeConsonant, {{0x0915, 0x0939}, {0x0958, 0x095F}, {0x0978, 0x097F}, 0x200B}},
    {kSchemeViramaOrNukta, {0x093C, 0x094D}},
    {kSchemeLineBreak, kLineBreakCodes},
    {kSchemeIgnore, {0x200C, 0x200D}},
};

// Ignores tokens, so a code can get an action here even when the column has no key for it.
SchemeAction OstrivalAction(CodePoint code) {
  for (const auto& [action, ranges] : kOstrivalActions) {
    if (InRanges(code, ranges)) return action;
  }
  return kSchemeLiteral;
}

// Checks run in order: line break, copy, ignore, virama or nukta, then token. The phonetic column
// skips the ignore and virama/nukta steps, so its nukta (">") and virama ("f") become literals and
// 0x200B to 0x200D, with no tokens, become untransformable.
SchemeAction OtherColumnAction(int column, CodePoint code, bool hasToken) {
  const bool phonetic = column == kPhoneticColumn;
  if (InRanges(code, kLineBreakCodes)) return kSchemeLineBreak;
  if (InRanges(code, kCopiedCodes) || (phonetic && InRanges(code, kPunctuationCodes))) return kSchemeCopy;
  if (!phonetic && InRanges(code, {{0x200B, 0x200D}})) return kSchemeIgnore;
  if (!phonetic && InRanges(code, {kNukta, kVirama})) return kSchemeViramaOrNukta;
  return hasToken ? kSchemeLiteral : kSchemeUntransformable;
}

// The token is set whenever the column has one, whatever the action chosen.
SchemePair PairOf(int column, CodePoint code, const TokenMap& tokens) {
  const auto token = tokens.find(code);
  const bool hasToken = token != tokens.end();
  const SchemeAction action = column == kOstrivalColumn ? OstrivalAction(code) : OtherColumnAction(column, code, hasToken);
  return {action, hasToken ? std::optional<std::string>(token->second) : std::nullopt};
}

// Special forms of a code (the key) before a given next code.
OrderedMap<CodePoint, FollowerMap> SchemeFollowers() {
  return {
      {0x092F, FollowerMap{{0x093C, FollowerPairs{SchemePair{kSchemeConsonant, "y*"}, SchemePair{kSchemeLiteral, "y+"},
                                                  SchemePair{kSchemeLiteral, "?"}, std::nullopt}}}},
      {0x0930, FollowerMap{{0x094D, FollowerPairs{std::nullopt, std::nullopt, SchemePair{kSchemeLiteral, "$"},
                                                  std::nullopt}}}},
      {0x094D,
       FollowerMap{
           {0x0930, FollowerPairs{std::nullopt, std::nullopt, SchemePair{kSchemeLiteral, "#"}, std::nullopt}},
           {0x200C, FollowerPairs{SchemePair{kSchemeViramaOrNukta, ":"}, SchemePair{kSchemeViramaOrNukta, "__"},
                                  SchemePair{kSchemeViramaOrNukta, "dd"}, std::nullopt}},
           {0x200D, FollowerPairs{SchemePair{kSchemeViramaOrNukta, ";"}, SchemePair{kSchemeViramaOrNukta, "_+"},
                                  SchemePair{kSchemeViramaOrNukta, "d]"}, std::nullopt}}}},
  };
}

// The codes of UNIDEV2SCHEME's rows, in order.
std::vector<CodePoint> SchemeCodes() {
  // Every code here gets a row even without a token. Devanagari codes missing from a column end up
  // kSchemeUntransformable, or, for Ostrival, take their action from kOstrivalActions.
  return Expand({
      9, 10, 12, 13, 32, 38, 40, 41, 43, 44, 45, 61, 95, {0x0900, 0x097F}, {0x0FD5, 0x0FD8}, {0x1CD0, 0x1CFA},
      {0x200B, 0x200D}, 0x20A8, 0x20B9, {0xA830, 0xA839}, {0xA8E0, 0xA8FF}, {0x11B00, 0x11B09},
  });
}

}  // namespace

// Builds each column's tokens once, then gives every code in SchemeCodes one pair per column plus
// its whole follower map.
SchemeTable UNIDEV2SCHEME() {
  std::array<TokenMap, kSchemeColumns> tokens;
  for (int column = 0; column < kSchemeColumns; ++column) tokens[column] = ColumnTokens(SchemeColumnNumber(column));
  const OrderedMap<CodePoint, FollowerMap> followers = SchemeFollowers();
  SchemeTable table;
  for (const CodePoint code : SchemeCodes()) {
    SchemeRow row;
    for (int column = 0; column < kSchemeColumns; ++column) row.columns[column] = PairOf(column, code, tokens[column]);
    // The follower map is copied whole, with null pairs kept for columns that have no special
    // form.
    if (const FollowerMap* special = followers.find(code)) row.followers = *special;
    table.set(code, std::move(row));
  }
  return table;
}

// Same codes and pairs as one column of UNIDEV2SCHEME. Follower pairs that are null for this
// column are dropped, so a row's list can be empty; for example, 0x0930 gets (0x094D, "$") for
// Inscript and nothing for Ostrival.
SchemeColumnTable UNIDEV2SCHEME(SchemeColumnNumber column) {
  const TokenMap tokens = ColumnTokens(column);
  const OrderedMap<CodePoint, FollowerMap> followers = SchemeFollowers();
  const std::vector<CodePoint> codes = SchemeCodes();
  SchemeColumnTable table;
  for (const CodePoint code : codes) {
    SchemeColumnRow row{PairOf(column, code, tokens)};
    if (const FollowerMap* special = followers.find(code)) {
      for (const auto& [next, pairs] : *special) {
        if (pairs[column]) row.followers.emplace_back(next, *pairs[column]);
      }
    }
    table.set(code, std::move(row));
  }
  return table;
}

// ---- UNIDEV2ISCII ---------------------------------------------------------------

namespace {

using ByteOf = std::unordered_map<CodePoint, uint8_t>;

// How ISCII2UNIDEV yields each code, read back from its rows.
struct IsciiSources {
  // Code to byte when a byte's row has it as cp1.
  ByteOf byteOf;             // one byte, as cp1
  // Code to the byte that gives it as a nukta form, written as that byte followed by the nukta
  // byte.
  ByteOf nuktaByteOf;        // byte + 0xE9
  // EXT value to the byte that gives it as a single value after 0xF0.
  ByteOf extAloneByteOf;     // 0xF0 + byte, one value
  // Second EXT value to its byte, for rows whose first EXT value is kVisarga.
  ByteOf extAfterVisargaOf;  // 0xF0 + byte, after the visarga
};

// The lowest byte wins where two bytes yield one code.
IsciiSources ReadIsciiSources() {
  const IsciiDecodingTable decoding = ISCII2UNIDEV();
  IsciiSources sources;
  for (int value = 0; value < 256; ++value) {
    const auto byte = static_cast<uint8_t>(value);
    const IsciiInRow& row = decoding[byte];
    // Rows at 0x91 and 0x92 are never used for encoding. For example, 0x0970 then comes from EXT
    // byte 0xBF instead.
    const bool ownRowOutsideIscii = byte == 0x91 || byte == 0x92;
    // This also records the halant byte for kVirama, but the own rows in UniDevToIsciiRow are
    // checked first and take precedence.
    if (row.cp1 && !ownRowOutsideIscii) sources.byteOf.try_emplace(*row.cp1, byte);
    if (row.action == kIsciiInNuktaForm) sources.nuktaByteOf.try_emplace(*row.cp2, byte);
    if (!row.ext1) continue;
    // Rows with two EXT values whose first is not kVisarga, such as 0xB7, are not recorded.
    if (!row.ext2) {
      sources.extAloneByteOf.try_emplace(*row.ext1, byte);
    } else if (*row.ext1 == kVisarga) {
      sources.extAfterVisargaOf.try_emplace(*row.ext2, byte);
    }
  }
  return sources;
}

std::optional<uint8_t> Lookup(const ByteOf& map, CodePoint code) {
  const auto it = map.find(code);
  return it == map.end() ? std::nullopt : std::optional<uint8_t>(it->second);
}

// Order: copy, line break, fixed own rows, one byte, nukta pair, lone EXT, EXT after visarga. For
// example, 0x090C comes out as two bytes (0xA6 then nukta), 0x1CEE as Vedic with e1 0xA4, and
// 0x1CE2 as untransformable with only e2 0xA1.
IsciiOutRow UniDevToIsciiRow(CodePoint code, const IsciiSources& sources) {
  // Tab and 32 to 126 pass through, so ASCII never reaches the byte lookups.
  if (InRanges(code, {9, {32, 126}})) return {kIsciiOutCopy};
  if (InRanges(code, kLineBreakCodes)) return {kIsciiOutLineBreak};
  // These rows override what the derived maps would give, for example kVirama written as halant,
  // nukta, halant rather than the halant byte alone.
  const std::vector<std::pair<CodePoint, IsciiOutRow>> ownRows = {
      {kVisarga, {.action = kIsciiOutVisarga, .b1 = 0xA3}},
      {kVirama, {.action = kIsciiOutVirama, .b1 = kIsciiHalant, .b2 = kIsciiNukta, .b3 = kIsciiHalant}},
      {kDoubleDanda, {.action = kIsciiOutTwoBytes, .b1 = 0xEA, .b2 = 0xEA}},
      {kZwnj, {.action = kIsciiOutIgnore}},
      {kZwj, {.action = kIsciiOutIgnore}},
      {0x0951, {.action = kIsciiOutVedic, .e1 = 0xB5, .e2 = 0xB7}},
      {0x0952, {.action = kIsciiOutVedic, .e1 = 0xB8, .e2 = 0xB7}},
  };
  for (const auto& [ownCode, row] : ownRows) {
    if (code == ownCode) return row;
  }
  if (const auto byte = Lookup(sources.byteOf, code)) return {.action = kIsciiOutOneByte, .b1 = byte};
  if (const auto byte = Lookup(sources.nuktaByteOf, code)) {
    return {.action = kIsciiOutTwoBytes, .b1 = byte, .b2 = kIsciiNukta};
  }
  if (const auto ext = Lookup(sources.extAloneByteOf, code)) return {.action = kIsciiOutVedic, .e1 = ext};
  // The action stays untransformable, but e2 keeps the byte for a visarga before it.
  if (const auto ext = Lookup(sources.extAfterVisargaOf, code)) return {.action = kIsciiOutUntransformable, .e2 = ext};
  return {kIsciiOutUntransformable};
}

}  // namespace

// Keys are the ASCII range plus the Unicode blocks used by the key tables; unlike SchemeCodes,
// 0x20A8 and 0x20B9 get no row. Sources are read once for all keys.
IsciiEncodingTable UNIDEV2ISCII() {
  const std::vector<CodePoint> keys = Expand({
      9, 10, 12, 13, {32, 126}, {0x0900, 0x097F}, {0x0FD5, 0x0FD8}, {0x1CD0, 0x1CFA}, {0x200B, 0x200D},
      {0xA830, 0xA839}, {0xA8E0, 0xA8FF}, {0x11B00, 0x11B09},
  });
  const IsciiSources sources = ReadIsciiSources();
  IsciiEncodingTable table;
  for (const CodePoint code : keys) table.set(code, UniDevToIsciiRow(code, sources));
  return table;
}

// Every entry is a two-letter key of OSTRIVAL2UNIDEV whose letters are also keys on their own. For
// example, "k" followed by "h" would otherwise decode as "kh".
TextList OSTRIVALDISJOIN() {
  return {"aa", "ai", "au", "ao", "aw", "ue", "Ue", "ea", "eu", "ei", "oa", "ou", "oe",
          "Oe", "kh", "gh", "ch", "jh", "Th", "Dh", "th", "dh", "ph", "bh", "Hj", "Hu"};
}

}  // namespace veltrana
