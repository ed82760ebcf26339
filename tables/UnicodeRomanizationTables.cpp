// Ostrival to the Unicode romanizations: the 279 keys that all five forward
// tables share, the rows of their letters with the capital forms derived from
// them, and the generated extras of Hunterian and IRPT.
#include <algorithm>
#include <initializer_list>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "RomanizationTables.h"
#include "TableBuilders.h"

namespace veltrana {
namespace {

// The five forward tables, in the order of their selector.
enum Column : int { kIast = 0, kIastCyrillic, kKolkata, kHunterian, kIrpt };
// Sets the length of each LetterRow's cells array. A Column value indexes that array, so the count
// has to follow the enum: five columns, kIast (0) to kIrpt (4).
constexpr int kColumns = 5;

// A token's row in one table; empty: the token is not a key of that table.
using Cell = std::optional<RomanRow>;

// A row whose action needs no code point.
RomanRow ActionRow(int action) {
  // Only the action is set; the code point fields keep the values a default-constructed RomanRow
  // gives them.
  RomanRow row;
  row.action = action;
  return row;
}

// kSame copies the token as it stands, and kNone marks it untransformable. kNoRow is an empty
// Cell, so Add sets nothing and the key is left out of that table.
const Cell kSame = ActionRow(kRomanCopy);
const Cell kNone = ActionRow(kRomanUntransformable);
const Cell kNoRow = std::nullopt;

// A row of one to three code points.
RomanRow CodesRow(const std::vector<CodePoint>& codes) {
  // The action is counted up from kRomanOneCode by the number of code points, so two code points
  // give kRomanOneCode + 1. An empty list, or more than three code points, stops the build with a
  // logic_error.
  if (codes.empty() || codes.size() > 3) throw std::logic_error("a forward row holds one to three code points");
  RomanRow row = ActionRow(kRomanOneCode + static_cast<int>(codes.size()) - 1);
  row.c1 = codes[0];
  if (codes.size() > 1) row.c2 = codes[1];
  if (codes.size() > 2) row.c3 = codes[2];
  return row;
}
// Wraps CodesRow in a Cell so that a code point row can sit in a LetterRow's cells next to kSame,
// kNone and kNoRow.
Cell U(std::initializer_list<CodePoint> codes) { return CodesRow(codes); }
// c1 holds the letter used at the start of a word and c2 the letter used inside one. For "e" in
// the cyrillization, э (0x44D) starts a word and е (0x435) follows a consonant.
Cell AtWordStart(CodePoint start, CodePoint inside) {
  return RomanRow{kRomanWordStart, start, inside, std::nullopt};
}

// The keys of the five tables, in order. IRPT has no row for "%", "+%" and
// "/z"; the others have a row for each.
const std::vector<std::string_view> kCommonKeys = {
    "\t", "\n", "\f", "\r", "\r\n",
    " ", "a", "+a", "aa", "+aa", "ao", "+ao", "aw", "+aw", "A", "+A", "i", "+i", "I", "+I", "u", "+u", "ue",
    "+ue", "U", "+U", "Ue", "+Ue", "q", "+q", "/q", "Q", "+Q", "/Q", "w", "+w", "/w", "W", "+W", "/W", "e",
    "+e", "ea", "+ea", "Ea", "+Ea", "eu", "+eu", "ei", "+ei", "o", "+o", "oa", "+oa", "ou", "+ou", "oe", "+oe",
    "Oe", "+Oe", "ai", "+ai", "au", "+au", "%", "+%", "M", "+M", "MM", "+MM", "MMM", "+MMM", "H", "+H", "Hj",
    "+Hj", "Hu", "+Hu", "&", "+&", "'", "k", "+k", "k*", "+k*", "kh*", "+kh*", "g", "+g", "g*", "+g*", "g^",
    "+g^", "z", "+z", "/z", "c", "+c", "j", "+j", "j*", "+j*", "j^", "+j^", "jh*", "+jh*", "J", "+J", "x",
    "+x", "/x", "T", "+T", "D", "+D", "D*", "+D*", "D^", "+D^", "Dh*", "+Dh*", "N", "+N", "t", "+t", "d", "+d",
    "d^", "+d^", "n", "+n", "n*", "+n*", "p", "+p", "ph*", "+ph*", "b", "+b", "b^", "+b^", "m", "+m", "y",
    "+y", "y*", "+y*", "Y", "+Y", "r", "+r", "r*", "+r*", "l", "+l", "X", "+X", "v", "+v", "f", "+f", "/f",
    "S", "+S", "s", "+s", "h", "+h", "L", "+L", "L*", "+L*", "O", "+O", ".", "..", "=", ";", ":", "*", "[da]",
    "[dd]", "\\", "[dv]", "[dm]", "-", "_", "|", "[rg]", "[ra]", "R", "0", "1", "2", "3", "4", "5", "6", "7",
    "8", "9", "[stk]", "[sts]", "[stp]", "[stn]", "[yms]", "[yas]", "[ys]", "[yks]", "[yc]", "[ykss]", "[ys2]",
    "[ys3]", "[yka]", "[yd]", "[bd2]", "[bd3]", "[rks]", "[as]", "[yvs]", "[yvu]", "[yvur]", "[yva]", "[yvar]",
    "[yvut]", "[yvat]", "[yaa]", "[yab]", "[yav]", "[yavt]", "[yt]", "[yalh]", "[yal]", "[yalr]", "[yaum]",
    "[n14]", "[n12]", "[n34]", "[n116]", "[n18]", "[n316]", "[nqu]", "[npl]", "[nru]", "[nqn]", "[su0]",
    "[su1]", "[su2]", "[su3]", "[su4]", "[su5]", "[su6]", "[su7]", "[su8]", "[su9]", "[sua]", "[suu]", "[suk]",
    "[sun]", "[sup]", "[sur]", "[suv]", "[su']", "[sc]", "[scv]", "[sccv]", "[sc2]", "[sc3]", "[sc']", "[dp]",
    "[dg]", "[dc]", "[db]", "[xpr]", "[xpl]", "[xdr]", "[xdl]", "[xcl]", "[xcr]",
};

// RowOf checks these keys before anything else, so they are copied in all five tables and never
// need a LetterRow.
const std::vector<std::string_view> kCopiedKeys = {"\t", " ", "'", "-", "0", "1", "2", "3", "4",
                                                    "5", "6", "7", "8", "9"};
// Each of the four keys, "\r\n" included, gives one line break row that writes CR (0x0D) and then
// LF (0x0A).
const std::vector<std::string_view> kLineBreakKeys = {"\n", "\f", "\r", "\r\n"};
// Untransformable in all five tables, with their "+" forms and every
// bracketed token.
const std::vector<std::string_view> kUntransformableKeys = {
    "aa", "ao", "aw", "ue", "Ue", "Ea", "ei", "oe", "Oe", "MMM", "g^", "j^", "J",
    "D^", "d^", "b^", "X",  "=",  ";",  ":",  "*",  "\\", "_",  "|",
};

// One token's Cell in each of the five tables, indexed by Column.
struct LetterRow {
  std::string_view token;
  std::array<Cell, kColumns> cells;  // IAST, IAST cyrillization, Kolkata, Hunterian, IRPT
};

// The letters and signs whose rows differ between the tables.
std::vector<LetterRow> LetterRows() {
  // The rows are in no particular order; the ForwardBuilder constructor sorts them. Rows are
  // needed only for keys that are not copied, not line breaks, not "+" forms, not listed
  // untransformable and not bracketed. "Rs" comes from RomanizationAddedKeys.
  return {
      {"a", {kSame, U({0x430}), kSame, kSame, U({0x430})}},
      {"A", {U({0x101}), U({0x430, 0x304}), U({0x101}), U({0x61}), U({0x430})}},
      {"i", {kSame, U({0x438}), kSame, kSame, U({0x438})}},
      {"I", {U({0x12B}), U({0x438, 0x304}), U({0x12B}), U({0x69}), U({0x438})}},
      {"u", {kSame, U({0x443}), kSame, kSame, U({0x443})}},
      {"U", {U({0x16B}), U({0x443, 0x304}), U({0x16B}), U({0x75}), U({0x443})}},
      {"q", {U({0x1E5B}), U({0x440, 0x323}), U({0x1E5B}), U({0x72, 0x69}), U({0x440, 0x438})}},
      {"/q", {U({0x71}), kNone, U({0x71}), U({0x71}), kNone}},
      {"Q", {U({0x1E5D}), U({0x440, 0x323, 0x304}), U({0x1E5D}), U({0x72, 0x69}), U({0x440, 0x438})}},
      {"/Q", {U({0x51}), kNone, U({0x51}), U({0x51}), kNone}},
      {"w", {U({0x1E37}), U({0x43B, 0x323}), U({0x6C, 0x332}), U({0x6C, 0x69}), U({0x43B, 0x438})}},
      {"/w", {U({0x77}), kNone, U({0x77}), U({0x77}), kNone}},
      {"W", {U({0x1E39}), U({0x43B, 0x323, 0x304}), U({0x6C, 0x332, 0x304}), U({0x6C, 0x69}), U({0x43B, 0x438})}},
      {"/W", {U({0x57}), kNone, U({0x57}), U({0x57}), kNone}},
      {"e", {kSame, AtWordStart(0x44D, 0x435), U({0x65, 0x304}), kSame, AtWordStart(0x44D, 0x435)}},
      {"ea", {kNone, kNone, U({0xEA}), kNone, kNone}},
      {"eu", {kNone, kNone, U({0x65}), kNone, kNone}},
      {"o", {kSame, U({0x43E}), U({0x6F, 0x304}), kSame, U({0x43E})}},
      {"oa", {kNone, kNone, U({0xF4}), kNone, kNone}},
      {"ou", {kNone, kNone, U({0x6F}), kNone, kNone}},
      {"ai", {kSame, U({0x430, 0x438}), kSame, kSame, U({0x430, 0x438})}},
      {"au", {kSame, U({0x430, 0x443}), kSame, kSame, U({0x430, 0x443})}},
      {"%", {U({0x1E41}), U({0x43C, 0x307}), U({0x1E41}), U({0x6D}), kNoRow}},
      {"M", {U({0x1E43}), U({0x43C, 0x323}), U({0x1E43}), U({0x6D}), U({0x43C})}},
      {"MM", {U({0x6E, 0x310}), U({0x43C, 0x310}), U({0x6E, 0x310}), U({0x6D}), U({0x43C})}},
      {"H", {U({0x1E25}), U({0x445, 0x323}), U({0x1E25}), U({0x68}), U({0x445})}},
      {"Hj", {U({0x1E96}), U({0x445, 0x331}), U({0x1E96}), U({0x68}), U({0x445})}},
      {"Hu", {kNone, kNone, kNone, U({0x68}), U({0x445})}},
      {"&", {U({0x1E49}), U({0x43D, 0x331}), U({0x1E49}), U({0x6E}), U({0x43D})}},
      {"k", {kSame, U({0x43A}), kSame, kSame, U({0x43A})}},
      {"k*", {kNone, kNone, U({0x71}), U({0x71}), U({0x43A})}},
      {"kh*", {kNone, kNone, U({0x1E35, 0x1E96}), U({0x6B, 0x68}), U({0x43A, 0x445})}},
      {"g", {kSame, U({0x433}), kSame, kSame, U({0x433})}},
      {"g*", {kNone, kNone, U({0x67, 0x332, 0x1E96}), U({0x67, 0x68}), U({0x433, 0x445})}},
      {"z", {U({0x1E45}), U({0x43D, 0x307}), U({0x1E45}), U({0x6E}), U({0x43D})}},
      {"/z", {U({0x7A}), kNone, U({0x7A}), U({0x7A}), kNoRow}},
      {"c", {kSame, U({0x447}), kSame, U({0x63, 0x68}), U({0x447})}},
      {"j", {kSame, U({0x434, 0x436}), kSame, kSame, U({0x434, 0x436})}},
      {"j*", {kNone, kNone, U({0x7A}), U({0x7A}), U({0x437})}},
      {"jh*", {kNone, kNone, kNone, U({0x7A, 0x68}), U({0x437, 0x445})}},
      {"x", {U({0xF1}), U({0x43D, 0x303}), U({0xF1}), U({0x6E}), U({0x43D, 0x44C})}},
      {"/x", {U({0x78}), kNone, U({0x78}), U({0x78}), kNone}},
      {"T", {U({0x1E6D}), U({0x442, 0x323}), U({0x1E6D}), U({0x74}), U({0x442})}},
      {"D", {U({0x1E0D}), U({0x434, 0x323}), U({0x1E0D}), U({0x64}), U({0x434})}},
      {"D*", {kNone, kNone, U({0x64, 0x302}), U({0x72}), U({0x440})}},
      {"Dh*", {kNone, kNone, U({0x64, 0x302, 0x68}), U({0x72, 0x68}), U({0x440})}},
      {"N", {U({0x1E47}), U({0x43D, 0x323}), U({0x1E47}), U({0x6E}), U({0x43D})}},
      {"t", {kSame, U({0x442}), kSame, kSame, U({0x442})}},
      {"d", {kSame, U({0x434}), kSame, kSame, U({0x434})}},
      {"n", {kSame, U({0x43D}), kSame, kSame, U({0x43D})}},
      {"n*", {kNone, kNone, U({0x1E49}), kNone, kNone}},
      {"p", {kSame, U({0x43F}), kSame, kSame, U({0x43F})}},
      {"ph*", {kNone, kNone, U({0x66}), U({0x66}), U({0x444})}},
      {"b", {kSame, U({0x431}), kSame, kSame, U({0x431})}},
      {"m", {kSame, U({0x43C}), kSame, kSame, U({0x43C})}},
      {"y", {kSame, U({0x439}), kSame, kSame, U({0x439})}},
      {"y*", {kNone, kNone, U({0x1E8F}), kNone, kNone}},
      {"Y", {kNone, kNone, kNone, kSame, U({0x439})}},
      {"r", {kSame, U({0x440}), kSame, kSame, U({0x440})}},
      {"r*", {kNone, kNone, U({0x1E5F}), kNone, kNone}},
      {"l", {kSame, U({0x43B}), kSame, kSame, U({0x43B})}},
      {"v", {kSame, U({0x432}), kSame, kSame, U({0x432})}},
      {"f", {U({0x15B}), U({0x448}), U({0x15B}), U({0x73, 0x68}), U({0x448})}},
      {"/f", {U({0x66}), kNone, U({0x66}), U({0x66}), kNone}},
      {"S", {U({0x1E63}), U({0x448, 0x323}), U({0x1E63}), U({0x73, 0x68}), U({0x448})}},
      {"s", {kSame, U({0x441}), kSame, kSame, U({0x441})}},
      {"h", {kSame, U({0x445}), kSame, kSame, U({0x445})}},
      {"L", {U({0x1E3B}), U({0x43B, 0x331}), U({0x1E37}), U({0x6C}), U({0x43B})}},
      {"L*", {kNone, kNone, U({0x1E93}), kNone, kNone}},
      {"O", {U({0x6F, 0x1E43}), U({0x43E, 0x43C, 0x323}), U({0x6F, 0x304, 0x1E43}), U({0x6F, 0x6D}), U({0x43E, 0x43C})}},
      {".", {U({0x2C}), U({0x2C}), kSame, U({0x2C}), U({0x2C})}},
      {"..", {U({0x2E}), U({0x2E}), kSame, U({0x2E}), U({0x2E})}},
      {"R", {kNone, kNone, kNone, U({0x52, 0x73}), U({0x52, 0x73})}},
      {"Rs", {kNone, kNone, kNone, U({0x52, 0x73}), U({0x52, 0x73})}},
  };
}

// U+1E96 has no capital: "+Hj" is written with a capital H and a mark below.
Cell CapitalHjException(Column column) {
  // The result of CapitalRow would fail here, because 0x1E96 has no entry in kMarkedCapitals.
  // RowOf calls this only for kIast and kKolkata. The other tables reach "+Hj" through CapitalRow
  // of "Hj", which turns 0x445 into 0x425 and 0x68 into 0x48.
  if (column == kIast) return U({0x48, 0x331});
  if (column == kKolkata) return U({0x48, 0x332});
  return kNoRow;
}

// The capital form of a letter's row: a copy becomes a capital copy, the
// first code point (both, at a word start) takes its capital.
Cell CapitalRow(const Cell& small) {
  // A key missing from a table stays missing in its "+" form, so IRPT has no "+%" row because it
  // has no "%" row.
  if (!small) return kNoRow;
  RomanRow row = *small;
  // value() throws if the row has no code point in that field. A code point that RomanCapitalOf
  // does not know stops the build with a logic_error.
  const auto capital = [](std::optional<CodePoint> code) {
    const std::optional<CodePoint> big = RomanCapitalOf(code.value());
    if (!big) throw std::logic_error("a forward letter without a capital");
    return big;
  };
  switch (row.action) {
    case kRomanCopy: row.action = kRomanCapitalCopy; break;
    case kRomanOneCode:
    case kRomanTwoCodes:
    // Only the first code point changes case, so "+q" in the cyrillization becomes 0x420 0x323 and
    // "+c" in Hunterian becomes C h (0x43 0x68).
    case kRomanThreeCodes: row.c1 = capital(row.c1); break;
    case kRomanWordStart:
      // Both forms of a word-start row take capitals, so "+e" in the cyrillization becomes Э
      // (0x42D) at a word start and Е (0x415) inside a word.
      row.c1 = capital(row.c1);
      row.c2 = capital(row.c2);
      break;
    // Untransformable rows and any other actions pass through unchanged, so "+aa" stays
    // untransformable.
    default: break;
  }
  return row;
}

bool IsOneOf(std::string_view key, const std::vector<std::string_view>& keys) {
  return std::find(keys.begin(), keys.end(), key) != keys.end();
}

class ForwardBuilder {
 public:
  // lower_bound in RowOf needs letters_ sorted by token. With stable_sort, if a token had two
  // rows, the one listed first would still be the one found.
  explicit ForwardBuilder(Column column) : column_(column), letters_(LetterRows()) {
    std::ranges::stable_sort(letters_, {}, &LetterRow::token);  // the first row of a token stays first
  }

  // The shared keys come first, then the added keys. Every key whose RowOf result is kNoRow is
  // skipped.
  RomanTable Common() const {
    const TextList added = RomanizationAddedKeys();
    RomanTable table;
    table.reserve(kCommonKeys.size() + added.size());
    for (const std::string_view key : kCommonKeys) Add(table, key);
    for (const std::string& key : added) Add(table, key);
    return table;
  }

 private:
  void Add(RomanTable& table, std::string_view key) const {
    if (const Cell row = RowOf(key)) table.set(std::string(key), *row);
  }

  // The order of these checks matters. Copied keys and line breaks come before the "+" test, and
  // the "+Hj" exception comes before the general "+" rule.
  Cell RowOf(std::string_view key) const {
    if (IsOneOf(key, kCopiedKeys)) return kSame;
    if (IsOneOf(key, kLineBreakKeys)) return RomanRow{kRomanLineBreak, 0x0D, 0x0A, std::nullopt};
    if (key == "+Hj" && (column_ == kIast || column_ == kKolkata)) return CapitalHjException(column_);
    // A "+" form is built from the row of the same key without the "+", one level of recursion per
    // marker. The size check keeps a lone "+" from recursing on an empty key.
    if (key.size() > 1 && key.front() == '+') return CapitalRow(RowOf(key.substr(1)));
    // front() is read only after the "+" test, and the keys given here are never empty. Every
    // bracketed token is untransformable.
    if (IsOneOf(key, kUntransformableKeys) || key.front() == '[') return kNone;
    const auto letter = std::ranges::lower_bound(letters_, key, {}, &LetterRow::token);
    if (letter == letters_.end() || letter->token != key) {
      // Any key that none of the checks above handles and that has no LetterRow stops the build
      // here. A key added to kCommonKeys or RomanizationAddedKeys therefore needs a rule.
      throw std::logic_error("a forward key without a rule: " + std::string(key));
    }
    return letter->cells[static_cast<std::size_t>(column_)];
  }

  const Column column_;
  std::vector<LetterRow> letters_;  // sorted by token
};

// The capital form of a token: "+" before it.
std::string Capital(const std::string& token) {
  std::string capital = "+";
  return capital.append(token);
}

// The first code point in its capital form.
std::vector<CodePoint> CapitalFirst(std::vector<CodePoint> codes) {
  // Needs at least one code point. value() throws if the first one has no capital known to
  // RomanCapitalOf.
  codes.front() = RomanCapitalOf(codes.front()).value();
  return codes;
}

std::vector<CodePoint> Joined(std::vector<CodePoint> first, const std::vector<CodePoint>& second) {
  first.insert(first.end(), second.begin(), second.end());
  return first;
}

// The four keys of two tokens met, each with and without its capital
// marker, in table order: "ab", "+ab", "a+b", "+a+b". `letters` gives the
// output for a capital first and a capital second token.
template <class Letters>
void AddCapitalVariants(RomanTable& table, const std::string& first, const std::string& second, Letters letters) {
  // The outer loop is the second token's marker and the inner loop is the first's, which gives the
  // order "ab", "+ab", "a+b", "+a+b". CodesRow stops the build if the code points returned by
  // `letters` number zero or more than three.
  for (const bool secondCapital : {false, true}) {
    for (const bool firstCapital : {false, true}) {
      std::string key = firstCapital ? "+" : "";
      key += first;
      key += secondCapital ? "+" : "";
      key += second;
      table.set(key, CodesRow(letters(firstCapital, secondCapital)));
    }
  }
}

// A token and its "+" form, whose first letter is a capital.
void AddWithCapital(RomanTable& table, const std::string& token, const std::vector<CodePoint>& letters) {
  // For Hunterian, "jx" gives g y (0x67 0x79) and "+jx" gives G y (0x47 0x79).
  table.set(token, CodesRow(letters));
  table.set(Capital(token), CodesRow(CapitalFirst(letters)));
}

struct Cluster {
  std::string token;
  std::vector<CodePoint> letters;
};

// An anusvara before a stop is written as the nasal letter n.
void AddNasalClusters(RomanTable& table, CodePoint nasal, const std::vector<Cluster>& clusters) {
  // Each cluster gets eight keys: four from "M" and four from "MM". The first token's marker sets
  // the case of the nasal and the second's sets the case of the cluster's first letter. For
  // Hunterian, "M+k" gives n K (0x6E 0x4B) and "+MMc" gives N c h.
  for (const std::string nasalToken : {"M", "MM"}) {
    for (const Cluster& cluster : clusters) {
      AddCapitalVariants(table, nasalToken, cluster.token, [&](bool firstCapital, bool secondCapital) {
        const CodePoint n = firstCapital ? RomanCapitalOf(nasal).value() : nasal;
        return Joined({n}, secondCapital ? CapitalFirst(cluster.letters) : cluster.letters);
      });
    }
  }
}

void AddHunterianExtras(RomanTable& table) {
  // Hunterian writes the anusvara as Latin n (0x6E).
  AddNasalClusters(table, 0x6E,
                   {{"k", {0x6B}},
                    {"g", {0x67}},
                    {"c", {0x63, 0x68}},
                    {"j", {0x6A}},
                    {"jx", {0x67, 0x79}},
                    {"T", {0x74}},
                    {"D", {0x64}},
                    {"t", {0x74}},
                    {"d", {0x64}}});
  AddWithCapital(table, "jx", {0x67, 0x79});
}

// IRPT letters: н, к, г, ч, д, ж, т, й, я, ю, е, и.
constexpr CodePoint kEn = 0x43D, kKa = 0x43A, kGe = 0x433, kChe = 0x447, kDe = 0x434, kZhe = 0x436, kTe = 0x442,
                    kShortI = 0x439, kYa = 0x44F, kYu = 0x44E, kIe = 0x435, kI = 0x438;

// A capital letter when `capital` is set.
CodePoint CapitalIf(bool capital, CodePoint small) { return capital ? RomanCapitalOf(small).value() : small; }

// The vowel picks one letter: "e" gives е, "u" or "U" gives ю, and any other vowel gives я. The
// second marker is ignored, so "+ya" and "+y+a" both give Я, while "y+a" gives я.
void AddIrptYaSyllables(RomanTable& table, const std::string& y, const std::vector<std::string>& vowels) {
  for (const std::string& vowel : vowels) {
    const CodePoint letter = vowel == "e" ? kIe : (vowel == "u" || vowel == "U") ? kYu : kYa;
    AddCapitalVariants(table, y, vowel, [&](bool firstCapital, bool) {
      return std::vector<CodePoint>{CapitalIf(firstCapital, letter)};
    });
  }
}

// i or I, then y or Y with i or I: й и.
void AddIrptYiSyllables(RomanTable& table, const std::string& y) {
  // Each call adds sixteen keys, for example "iyi", "+iyi", "i+yi" and "+i+yi". The first marker
  // sets the case of й and the second sets the case of и.
  for (const std::string last : {"i", "I"}) {
    for (const std::string first : {"i", "I"}) {
      AddCapitalVariants(table, first, y + last, [](bool firstCapital, bool secondCapital) {
        return std::vector<CodePoint>{CapitalIf(firstCapital, kShortI), CapitalIf(secondCapital, kI)};
      });
    }
  }
}

void AddIrptExtras(RomanTable& table) {
  // The IRPT forms of the "jx" clusters: г й, г я and г ю. The same three lists feed both the
  // nasal clusters and the plain "jx" keys.
  const std::vector<CodePoint> gy = {kGe, kShortI}, gya = {kGe, kYa}, gyu = {kGe, kYu};
  // IRPT writes the anusvara before these clusters as н. Each cluster still has at most two
  // letters, so the nasal and the cluster stay within CodesRow's three code points.
  AddNasalClusters(table, kEn,
                   {{"k", {kKa}},
                    {"g", {kGe}},
                    {"c", {kChe}},
                    {"j", {kDe, kZhe}},
                    {"jx", gy},
                    {"jxa", gya},
                    {"jxA", gya},
                    {"jxu", gyu},
                    {"jxU", gyu},
                    {"T", {kTe}},
                    {"D", {kDe}},
                    {"t", {kTe}},
                    {"d", {kDe}}});
  // The doubled "j" becomes д д ж. Each д takes its case from its own token's marker, and ж is
  // always small.
  AddCapitalVariants(table, "j", "j", [](bool firstCapital, bool secondCapital) {
    return std::vector<CodePoint>{CapitalIf(firstCapital, kDe), CapitalIf(secondCapital, kDe), kZhe};
  });
  AddWithCapital(table, "jx", gy);
  for (const std::string vowel : {"a", "A"}) AddWithCapital(table, "jx" + vowel, gya);
  for (const std::string vowel : {"u", "U"}) AddWithCapital(table, "jx" + vowel, gyu);
  AddIrptYaSyllables(table, "y", {"a", "A", "u", "e"});
  AddIrptYiSyllables(table, "y");
  AddIrptYaSyllables(table, "y", {"U"});
  AddIrptYaSyllables(table, "Y", {"a", "A", "u", "U", "e"});
  AddIrptYiSyllables(table, "Y");
}

struct CapitalPair {
  CodePoint small;
  CodePoint capital;
};

// Letters with marks that the romanizations write, and their capitals.
const std::vector<CapitalPair> kMarkedCapitals = {
    {0x00EA, 0x00CA}, {0x00F1, 0x00D1}, {0x00F4, 0x00D4}, {0x0101, 0x0100}, {0x012B, 0x012A},
    {0x015B, 0x015A}, {0x016B, 0x016A}, {0x1E0D, 0x1E0C}, {0x1E25, 0x1E24}, {0x1E35, 0x1E34},
    {0x1E37, 0x1E36}, {0x1E39, 0x1E38}, {0x1E3B, 0x1E3A}, {0x1E41, 0x1E40}, {0x1E43, 0x1E42},
    {0x1E45, 0x1E44}, {0x1E47, 0x1E46}, {0x1E49, 0x1E48}, {0x1E5B, 0x1E5A}, {0x1E5D, 0x1E5C},
    {0x1E5F, 0x1E5E}, {0x1E63, 0x1E62}, {0x1E6D, 0x1E6C}, {0x1E8F, 0x1E8E}, {0x1E93, 0x1E92},
};
// The basic Latin letters and the Cyrillic letters а to я: their capitals
// stand a fixed distance before them.
const std::vector<CodeRange> kCasedRanges = {{0x61, 0x7A}, {0x430, 0x44F}};
// Both ranges keep their capitals 0x20 below. For example, 0x61 'a' gives 0x41 'A', and 0x44F я
// gives 0x42F Я.
constexpr CodePoint kCaseDistance = 0x20;

}  // namespace

// Common appends these keys after kCommonKeys, and RowOf resolves them the same way. "Rs" has a
// LetterRow, and every bracketed key becomes untransformable.
TextList RomanizationAddedKeys() {
  return {"Rs",   "[djo]", "[arv]", "[arvr]", "[yca]", "[sak]", "[sjr]", "[sjdr]", "[ydaa]", "[ds]",
          "[bh]", "[bhs]", "[bl]",  "[blh]",  "[bx]",  "[bxh]", "[b5]",  "[b9]",   "[b9r]",  "[bm]"};
}

std::optional<CodePoint> RomanCapitalOf(CodePoint small) {
  // Code points in the two ranges are handled before the marked-letter search. Any code point
  // found in neither gives nullopt, 0x1E96 for example, and callers that use value() then throw.
  if (InRanges(small, kCasedRanges)) return small - kCaseDistance;
  for (const CapitalPair& pair : kMarkedCapitals) {
    if (pair.small == small) return pair.capital;
  }
  return std::nullopt;
}

// Each call builds a new table from the full set of rules.
RomanTable OSTRIVAL2UNIIASTROMAN() { return ForwardBuilder(kIast).Common(); }
RomanTable OSTRIVAL2UNIIASTCYRILLIC() { return ForwardBuilder(kIastCyrillic).Common(); }
RomanTable OSTRIVAL2UNIKOLKATA() { return ForwardBuilder(kKolkata).Common(); }

RomanTable OSTRIVAL2UNIHUNT() {
  // The Hunterian extras are added after the shared keys, once the base table is complete.
  RomanTable table = ForwardBuilder(kHunterian).Common();
  AddHunterianExtras(table);
  return table;
}

RomanTable OSTRIVAL2UNIIRPT() {
  // The IRPT extras are added after the shared keys, in the same way as for Hunterian.
  RomanTable table = ForwardBuilder(kIrpt).Common();
  AddIrptExtras(table);
  return table;
}

}  // namespace veltrana
