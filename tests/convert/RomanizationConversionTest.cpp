#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "CoreAgreement.h"
#include "RecordingFrontEnd.h"
#include "RomanizationConversion.h"
#include "TextFiles.h"
#include "VeltranaConvert.h"

namespace veltrana {
namespace {

using tessaron::CodePointArray;

// Records every bad character and hands back "?" as the error mark.
class RecordingReporter : public BadCharacterReporter {
 public:
  struct Entry {
    std::string token;   // byte texts
    CodePoint code = 0;  // code lists
    int64_t line = 0;
    int64_t lineStart = 0;
    int64_t position = 0;
    bool invalid = false;
  };

  std::string_view Report(const BadCharacter& bad) override {
    Entry entry{{}, 0, bad.line, bad.lineStart, bad.position, bad.invalid};
    if (const auto* token = std::get_if<std::string_view>(&bad.character)) {
      entry.token = std::string(*token);
    } else {
      entry.code = static_cast<CodePoint>(std::get<int64_t>(bad.character));
    }
    entries.push_back(entry);
    return "?";
  }

  std::vector<Entry> entries;
};

// The two reporters recorded the same bad characters at the same places.
void ExpectSameEntries(const RecordingReporter& fast, const RecordingReporter& rules) {
  ASSERT_EQ(fast.entries.size(), rules.entries.size());
  for (std::size_t i = 0; i < fast.entries.size(); ++i) {
    const auto& [token, code, line, lineStart, position, invalid] = fast.entries[i];
    const RecordingReporter::Entry& expected = rules.entries[i];
    EXPECT_EQ(
        std::tie(token, code, line, lineStart, position, invalid),
        std::tie(expected.token, expected.code, expected.line, expected.lineStart, expected.position, expected.invalid))
        << "entry " << i;
  }
}

CodePointArray CodesOf(std::u32string_view text) { return CodePointArray(text.begin(), text.end()); }

// UTF-16LE text of characters below the surrogates, as code points.
std::u32string FromUtf16(const std::string& bytes) {
  std::u32string text;
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
    text.push_back(static_cast<unsigned char>(bytes[i]) | static_cast<unsigned char>(bytes[i + 1]) << 8);
  }
  return text;
}

std::u32string ToUnicode(std::string_view ostrival, const RomanTable& table, bool copy = false,
                         RecordingReporter* reporter = nullptr) {
  RecordingReporter local;
  return FromUtf16(OstrivalToUnicodeRomanization(ostrival, table, copy, reporter ? *reporter : local));
}

std::string FromUnicode(std::u32string_view text, const ReverseTable& table, bool copy = false,
                        RecordingReporter* reporter = nullptr) {
  RecordingReporter local;
  return UnicodeRomanizationToOstrival(CodeStream(CodesOf(text)), table, copy, reporter ? *reporter : local);
}

std::string ToAscii(std::string_view ostrival, int scheme, bool copy = false, RecordingReporter* reporter = nullptr) {
  RecordingReporter local;
  return OstrivalToAsciiRomanization(ostrival, KEY2ASCIICHARS(), scheme, copy, reporter ? *reporter : local);
}

std::string FromAscii(std::string_view text, int scheme, bool copy = false, RecordingReporter* reporter = nullptr) {
  RecordingReporter local;
  return AsciiRomanizationToOstrival(text, AsciiSchemeMapOf(ASCII2KEYCHARS(), scheme), copy,
                                     reporter ? *reporter : local);
}

// ---- Ostrival to a Unicode romanization -------------------------------------------

TEST(OstrivalToUnicodeRomanization, CyrillicEIsEAtAWordStartOnly) {
  const RomanTable cyrillic = OSTRIVAL2UNIIASTCYRILLIC();
  EXPECT_EQ(ToUnicode("e", cyrillic), U"\u044D");
  EXPECT_EQ(ToUnicode("ke", cyrillic), U"\u043A\u0435");
  EXPECT_EQ(ToUnicode("k e", cyrillic), U"\u043A \u044D");
  EXPECT_EQ(ToUnicode("1e", cyrillic), U"1\u044D");
  EXPECT_EQ(ToUnicode("k\ne", cyrillic), U"\u043A\r\n\u044D");
  EXPECT_EQ(ToUnicode("k.e", cyrillic), U"\u043A,\u044D");
  EXPECT_EQ(ToUnicode("+e", cyrillic), U"\u042D");
  EXPECT_EQ(ToUnicode("k+e", cyrillic), U"\u043A\u0415");
  // A key that cannot be written leaves the word start as it was.
  EXPECT_EQ(ToUnicode("k[dv]e", cyrillic), U"\u043A?\u0435");
}

TEST(OstrivalToUnicodeRomanization, CopiesCapitalsAndLetters) {
  const RomanTable iast = OSTRIVAL2UNIIASTROMAN();
  EXPECT_EQ(ToUnicode("+a", iast), U"A");
  EXPECT_EQ(ToUnicode("+ai", iast), U"AI");
  EXPECT_EQ(ToUnicode("kh", iast), U"kh");
  EXPECT_EQ(ToUnicode("+kqSNa", iast), U"K\u1E5B\u1E63\u1E47a");
  EXPECT_EQ(ToUnicode("+Hj", iast), U"H\u0331");
  EXPECT_EQ(ToUnicode("+M+c", OSTRIVAL2UNIHUNT()), U"NCh");
  EXPECT_EQ(ToUnicode("+Mjxa", OSTRIVAL2UNIIRPT()), U"\u041D\u0433\u044F");
}

TEST(OstrivalToUnicodeRomanization, ReportsOrCopiesWhatItCannotWrite) {
  const RomanTable iast = OSTRIVAL2UNIIASTROMAN();
  RecordingReporter reporter;
  EXPECT_EQ(ToUnicode("a[dv]b", iast, false, &reporter), U"a?b");
  ASSERT_EQ(reporter.entries.size(), 1u);
  EXPECT_EQ(reporter.entries[0].token, "[dv]");
  EXPECT_EQ(reporter.entries[0].position, 2);
  EXPECT_FALSE(reporter.entries[0].invalid);
  EXPECT_EQ(ToUnicode("a[dv]b", iast, true), U"a[dv]b");

  RecordingReporter invalid;
  EXPECT_EQ(ToUnicode("a\xE9", iast, false, &invalid), U"a?");
  ASSERT_EQ(invalid.entries.size(), 1u);
  EXPECT_EQ(invalid.entries[0].token, "\xE9");
  EXPECT_TRUE(invalid.entries[0].invalid);
  EXPECT_EQ(ToUnicode("a\xE9", iast, true), U"a\u00E9");
}

TEST(OstrivalToUnicodeRomanization, CountsLinesForTheReport) {
  RecordingReporter reporter;
  // "O" gives three code points but counts no line.
  EXPECT_EQ(ToUnicode("O\r\nk\r\n[dv]", OSTRIVAL2UNIIASTCYRILLIC(), false, &reporter),
            U"\u043E\u043C\u0323\r\n\u043A\r\n?");
  ASSERT_EQ(reporter.entries.size(), 1u);
  EXPECT_EQ(reporter.entries[0].line, 3);
  EXPECT_EQ(reporter.entries[0].lineStart, 7);
  EXPECT_EQ(reporter.entries[0].position, 7);
  EXPECT_EQ(ToUnicode("a\nb\fc\rd", OSTRIVAL2UNIIASTROMAN()), U"a\r\nb\r\nc\r\nd");
}

TEST(OstrivalToUnicodeRomanization, RupeeSignAndNamedSignsAreReadWhole) {
  // Hunterian wrote "Rss" for "Rs"; the named signs leaked their letters.
  EXPECT_EQ(ToUnicode("10Rs", OSTRIVAL2UNIHUNT()), U"10Rs");
  RecordingReporter reporter;
  EXPECT_EQ(ToUnicode("Rs [djo]", OSTRIVAL2UNIIASTROMAN(), false, &reporter), U"? ?");
  ASSERT_EQ(reporter.entries.size(), 2u);
  EXPECT_EQ(reporter.entries[0].token, "Rs");
  EXPECT_EQ(reporter.entries[1].token, "[djo]");
}

// Every key of a table, each byte value and the line breaks in a fixed
// random order, so that each key also meets every kind of neighbour.
template <class Table>
std::string MixedText(const Table& table) {
  std::vector<std::string> choices;
  for (int byte = 0; byte < 256; ++byte) choices.emplace_back(1, static_cast<char>(byte));
  choices.insert(choices.end(), {"\r\n", " ", " ", "\t"});
  for (const auto& entry : table) choices.push_back(std::get<std::string>(entry.first));
  Random random(12345);
  std::string text;
  for (int i = 0; i < 20000; ++i) text += random.Pick(choices);
  return text;
}

// The conversion must write what the line-by-line rules write and report
// the same characters at the same places.
TEST(OstrivalToUnicodeRomanization, AgreesWithTheRules) {
  for (const RomanTable& table : {OSTRIVAL2UNIIASTROMAN(), OSTRIVAL2UNIIASTCYRILLIC(), OSTRIVAL2UNIKOLKATA(),
                                  OSTRIVAL2UNIHUNT(), OSTRIVAL2UNIIRPT()}) {
    const std::string text = MixedText(table);
    for (const bool copy : {false, true}) {
      RecordingReporter fast;
      RecordingReporter rules;
      EXPECT_EQ(OstrivalToUnicodeRomanization(text, table, copy, fast),
                OstrivalToUnicodeRomanization(text, table, copy, rules, nullptr, CoreShape::kRules));
      ExpectSameEntries(fast, rules);
      EXPECT_EQ(fast.entries.empty(), copy);
    }
  }
}

// ---- A Unicode romanization to Ostrival -------------------------------------------

// Every character of each table with its followers, further letters and
// marks, line breaks and undecoded units in a random order: the
// reader must write what the rules write and report the same characters at
// the same places.
TEST(UnicodeRomanizationToOstrival, AgreesWithTheRules) {
  CodePointArray pieces = {'\r', '\n', ' ', 'a', 'q', '?', 0xE9, 0x0301, 0x0304, 0x0323, 0x10400, -1};
  for (const ReverseTable& table : {UNIIASTROMAN2OSTRIVAL(), UNIIASTCYRILLIC2OSTRIVAL(), UNIKOLKATA2OSTRIVAL()}) {
    CodePointArray choices = pieces;
    const std::function<void(const KeyedMap<ReverseRow>&)> addKeys = [&](const KeyedMap<ReverseRow>& rows) {
      for (const auto& [key, row] : rows) {
        choices.push_back(std::get<CodePoint>(key));
        addKeys(row.followers);
      }
    };
    addKeys(table);
    Random random(12345);
    CodePointArray codes;
    for (int i = 0; i < 100000; ++i) codes.push_back(random.Pick(choices));
    for (const bool copy : {false, true}) {
      RecordingReporter fast;
      RecordingReporter rules;
      EXPECT_EQ(UnicodeRomanizationToOstrival(CodeStream(codes), table, copy, fast),
                UnicodeRomanizationToOstrival(CodeStream(codes), table, copy, rules, nullptr, CoreShape::kRules));
      ExpectSameEntries(fast, rules);
      EXPECT_FALSE(fast.entries.empty());
    }
    // The same codes read from UTF-8 a block at a time (the undecoded units
    // left out): tokens and their followers across the blocks' ends.
    CodePointArray decodable;
    std::copy_if(codes.begin(), codes.end(), std::back_inserter(decodable), [](CodePoint code) { return code >= 0; });
    const std::string utf8 = ARRAY2UNICODE(decodable, FILE_UTF8, false);
    RecordingReporter streamed;
    RecordingReporter rules;
    EXPECT_EQ(UnicodeRomanizationToOstrival(CodeStream(utf8, FILE_UTF8, false), table, false, streamed),
              UnicodeRomanizationToOstrival(CodeStream(decodable), table, false, rules, nullptr, CoreShape::kRules));
    ExpectSameEntries(streamed, rules);
  }
}

TEST(UnicodeRomanizationToOstrival, ReadsPrecomposedAndDecomposedLettersAlike) {
  const ReverseTable iast = UNIIASTROMAN2OSTRIVAL();
  const ReverseTable kolkata = UNIKOLKATA2OSTRIVAL();
  const ReverseTable cyrillic = UNIIASTCYRILLIC2OSTRIVAL();
  struct Case {
    const ReverseTable& table;
    std::u32string text;
    std::string ostrival;
  };
  const std::vector<Case> cases = {
      {iast, U"a\u0304", "A"},
      {iast, U"\u0101", "A"},
      {iast, U"n\u0306\u0307", "MM"},
      {iast, U"n\u0307\u0306", "MM"},
      {iast, U"m\u0306x", "m/x"},
      {iast, U"l\u0323", "w"},
      {iast, U"l\u0323\u0304", "W"},
      {iast, U"l\u0304\u0323", "W"},
      {iast, U"l\u0331", "L"},
      {kolkata, U"l\u0331", "w"},
      {kolkata, U"l\u0323", "L"},
      {iast, U"\u0154\u0323", "+Q"},
      {iast, U"F", "+ph*"},
      {kolkata, U"X", "/X"},
      {iast, U"|", "."},
      {iast, U"||", ".."},
      {cyrillic, U"\u0430\u0311", "A"},
      {cyrillic, U"\u0410\u0311", "+A"},
      {cyrillic, U"\u0434\u0436\u0414\u0416", "j+j"},
      {cyrillic, U"\u0438\u0306\u0418\u0306", "y+y"},
      {kolkata, U"K\u1E96", "+kh*"},
      {kolkata, U"\u1E35\u1E96", "kh*"},
      // n with a line below is "&", like U+1E49.
      {iast, U"\u1E49n\u0331", "&&"},
  };
  for (const Case& c : cases) EXPECT_EQ(FromUnicode(c.text, c.table), c.ostrival) << c.ostrival;
}

TEST(UnicodeRomanizationToOstrival, ReportsOrCopiesWhatItCannotRead) {
  const ReverseTable iast = UNIIASTROMAN2OSTRIVAL();
  RecordingReporter reporter;
  EXPECT_EQ(FromUnicode(U"\u1E39", iast, false, &reporter), "?");
  ASSERT_EQ(reporter.entries.size(), 1u);
  EXPECT_EQ(reporter.entries[0].code, 0x1E39);
  EXPECT_FALSE(reporter.entries[0].invalid);
  // The copy flag copies ASCII only: Ostrival holds nothing above it.
  RecordingReporter copying;
  EXPECT_EQ(FromUnicode(U"\u1E39~", iast, true, &copying), "?~");
  ASSERT_EQ(copying.entries.size(), 1u);
  EXPECT_EQ(copying.entries[0].code, 0x1E39);

  // A mark alone is untransformable, at the start and after a blank.
  RecordingReporter marks;
  EXPECT_EQ(FromUnicode(U"\u0304a \u0323", iast, false, &marks), "?a ?");
  ASSERT_EQ(marks.entries.size(), 2u);
  EXPECT_EQ(marks.entries[1].position, 4);

  // A letter that only a following mark completes.
  RecordingReporter incomplete;
  EXPECT_EQ(FromUnicode(U"\u0154a", iast, false, &incomplete), "?a");
  ASSERT_EQ(incomplete.entries.size(), 1u);
  EXPECT_EQ(incomplete.entries[0].code, 0x154);
  // With the copy flag it is reported all the same, not dropped.
  EXPECT_EQ(FromUnicode(U"\u0154a", iast, true), "?a");

  // Units that did not decode are reported even when copying.
  RecordingReporter undecoded;
  EXPECT_EQ(UnicodeRomanizationToOstrival(CodeStream(CodePointArray{'a', -1, 'b'}), iast, true, undecoded), "a?b");
  ASSERT_EQ(undecoded.entries.size(), 1u);
  EXPECT_TRUE(undecoded.entries[0].invalid);
}

TEST(UnicodeRomanizationToOstrival, CrLfIsOneLineBreak) {
  RecordingReporter reporter;
  EXPECT_EQ(FromUnicode(U"a\r\nb\r\rc\n\u0304", UNIIASTROMAN2OSTRIVAL(), false, &reporter), "a\r\nb\r\n\r\nc\r\n?");
  ASSERT_EQ(reporter.entries.size(), 1u);
  EXPECT_EQ(reporter.entries[0].line, 5);
  EXPECT_EQ(reporter.entries[0].lineStart, 9);
  EXPECT_EQ(reporter.entries[0].position, 9);
}

// ---- Writing and reading back ---------------------------------------------------------

// Canonical compositions of one letter with one mark (see the fixture's
// header for how it was made).
class Compositions {
 public:
  Compositions() {
    std::ifstream file(std::string(VELTRANA_CONVERT_FIXTURES) + "/latin-cyrillic-compositions.txt");
    std::string line;
    while (std::getline(file, line)) {
      if (line.empty() || line[0] == '#') continue;
      std::istringstream fields(line);
      CodePoint composed = 0, base = 0, mark = 0;
      fields >> std::hex >> composed >> base >> mark;
      decomposed_[composed] = {base, mark};
      composed_[{base, mark}] = composed;
    }
  }

  std::size_t size() const { return decomposed_.size(); }

  std::u32string Decomposed(const std::u32string& text) const {
    std::u32string out;
    for (const char32_t code : text) {
      const auto found = decomposed_.find(static_cast<CodePoint>(code));
      if (found == decomposed_.end()) {
        out.push_back(code);
      } else {
        out += Decomposed({static_cast<char32_t>(found->second.first), static_cast<char32_t>(found->second.second)});
      }
    }
    return out;
  }

  std::u32string Composed(const std::u32string& text) const {
    std::u32string out;
    for (const char32_t code : Decomposed(text)) {
      const auto found = out.empty()
                             ? composed_.end()
                             : composed_.find({static_cast<CodePoint>(out.back()), static_cast<CodePoint>(code)});
      if (found == composed_.end()) {
        out.push_back(code);
      } else {
        out.back() = static_cast<char32_t>(found->second);
      }
    }
    return out;
  }

 private:
  std::map<CodePoint, std::pair<CodePoint, CodePoint>> decomposed_;
  std::map<std::pair<CodePoint, CodePoint>, CodePoint> composed_;
};

struct UnicodePair {
  const char* name;
  RomanTable writing;
  ReverseTable reading;
  // Tokens that read back as another token (nil: the written form is
  // untransformable).
  std::map<std::string, std::optional<std::string>> exceptions;
};

std::vector<UnicodePair> UnicodePairs() {
  // The "/" letters q, z and f are how these romanizations write the nukta
  // consonants, and read as them; Om is written as its letters o and
  // anusvara; a capital copy of two letters reads as two capitals.
  // clang-format off
  const std::map<std::string, std::optional<std::string>> shared = {
      {"/q", "k*"}, {"/Q", "+k*"}, {"/z", "j*"}, {"/f", "ph*"}, {"O", "oM"}, {"+O", "+oM"},
      {"+ai", "+a+i"}, {"+au", "+a+u"}};
  // clang-format on
  auto iast = shared;
  // U+1E39 and U+1E38 are untransformable in the reading table (their
  // decomposed forms read as "W" and "+W").
  iast["W"] = std::nullopt;
  iast["+W"] = std::nullopt;
  auto kolkata = shared;
  // Kolkata writes "&" and "n*" alike.
  kolkata["&"] = "n*";
  kolkata["+&"] = "+n*";
  return {{"IAST", OSTRIVAL2UNIIASTROMAN(), UNIIASTROMAN2OSTRIVAL(), iast},
          {"IAST cyrillization", OSTRIVAL2UNIIASTCYRILLIC(), UNIIASTCYRILLIC2OSTRIVAL(), {{"O", "oM"}, {"+O", "+oM"}}},
          {"Kolkata", OSTRIVAL2UNIKOLKATA(), UNIKOLKATA2OSTRIVAL(), kolkata}};
}

TEST(UnicodeRomanization, EveryTokenWrittenIsReadBackComposedOrDecomposed) {
  const Compositions compositions;
  ASSERT_GT(compositions.size(), 400u);
  for (const UnicodePair& pair : UnicodePairs()) {
    for (const auto& [key, row] : pair.writing) {
      if (row.action == kRomanUntransformable || row.action == kRomanLineBreak) continue;
      const std::string& token = std::get<std::string>(key);
      const std::u32string written = ToUnicode(token, pair.writing);
      const auto exception = pair.exceptions.find(token);
      for (const std::u32string& form : {written, compositions.Decomposed(written), compositions.Composed(written)}) {
        RecordingReporter reporter;
        const std::string read = FromUnicode(form, pair.reading, false, &reporter);
        if (exception == pair.exceptions.end()) {
          EXPECT_EQ(read, token) << pair.name << " " << token;
          EXPECT_TRUE(reporter.entries.empty()) << pair.name << " " << token;
        } else if (exception->second) {
          EXPECT_EQ(read, *exception->second) << pair.name << " " << token;
        } else if (form == written) {
          EXPECT_FALSE(reporter.entries.empty()) << pair.name << " " << token;
        }
      }
    }
  }
}

// Ostrival words that every romanization writes and reads back unchanged.
// clang-format off
const std::vector<std::string> kWords = {
    "rAma",         "kqSNa",   "saMskqtam",   "jxAnam",       "gaNeSaH",  "fivAya",   "bhagavadgItA",
    "mahAbhArata",  "vedAnta", "dharmakSetre", "kurukSetre", "Sazkara", "paxca",    "kaNTha",
    "duHkha",       "pitQn",   "kwpta",        "tat tvam asi", "kaufalam", "aizvaryam", "gacchati",
    "jhaTiti",      "ghaTaH",  "pha la",       "Dhakka",       "rAmaH .\r\nsItA ..", "'hi",      "2023",
};
// clang-format on

TEST(UnicodeRomanization, WordsGoThereAndBack) {
  for (const UnicodePair& pair : UnicodePairs()) {
    for (const std::string& word : kWords) {
      EXPECT_EQ(FromUnicode(ToUnicode(word, pair.writing), pair.reading), word) << pair.name;
    }
  }
}

// ---- Ostrival to and from an ASCII romanization ----------------------------------------

// Ostrival text and its form in an ASCII romanization.
struct SchemeCase {
  int scheme;
  std::string ostrival;
  std::string ascii;
};

TEST(OstrivalToAsciiRomanization, WritesEachTokensForm) {
  // clang-format off
  const std::vector<SchemeCase> cases = {
      {kItrans, "kh", "kh"},        {kItrans, "+k", "k"},       {kItrans, ";", "+"},
      {kItrans, "r*", "R"},         {kItrans, "oa", "A.c"},     {kItrans, "O", "OM"},
      {kItrans, "k\\h", "k_h"},     {kItrans, "M", ".n"},       {kSlp1, "kh", "K"},
      {kSlp1, "ai", "E"},           {kSlp1, "k\\h", "kh"},      {kVelthuis, "z", "\"n"},
      {kVelthuis, ".", "|"},        {kVelthuis, "..", "||"},    {kVelthuis, "oa", "~o"},
      {kVelthuis, "N", "N"},        {kHarvardKyoto, "MM", "&"}, {kHarvardKyoto, "O", "OM"},
      {kHarvardKyoto, "koM", "koM"}, {kSlp1, "MM", "~"},        {kSlp1, "-", "-"},
      {kItrans, "eu", "E"},         {kItrans, "ou", "O"},
  };
  // clang-format on
  for (const SchemeCase& c : cases) EXPECT_EQ(ToAscii(c.ostrival, c.scheme), c.ascii) << c.scheme << " " << c.ostrival;
}

TEST(OstrivalToAsciiRomanization, ReportsOrCopiesTokensWithoutAForm) {
  RecordingReporter reporter;
  EXPECT_EQ(ToAscii("kr*a", kSlp1, false, &reporter), "k?a");
  ASSERT_EQ(reporter.entries.size(), 1u);
  EXPECT_EQ(reporter.entries[0].token, "r*");
  EXPECT_TRUE(reporter.entries[0].invalid);
  EXPECT_EQ(ToAscii("kr*a", kSlp1, true), "kr*a");
  // Velthuis has no short e of its own any more: "E" was the ITRANS form.
  EXPECT_EQ(ToAscii("eu", kVelthuis), "?");

  RecordingReporter lines;
  EXPECT_EQ(ToAscii("a\nb\r\n#\rRs[djo]", kItrans, false, &lines), "a\r\nb\r\n?\r\n??");
  ASSERT_EQ(lines.entries.size(), 3u);
  EXPECT_EQ(lines.entries[0].line, 3);
  EXPECT_EQ(lines.entries[0].lineStart, 6);
  EXPECT_EQ(lines.entries[1].token, "Rs");
  EXPECT_EQ(lines.entries[1].line, 4);
  EXPECT_EQ(lines.entries[2].token, "[djo]");
}

TEST(AsciiRomanizationToOstrival, ReadsEachForm) {
  // clang-format off
  const std::vector<SchemeCase> cases = {
      {kItrans, "q", "RRi"},    {kItrans, "kS", "x"},      {kItrans, "jx", "GY"},     {kItrans, "jx", "dny"},
      {kItrans, "a\\i", "a{}i"}, {kItrans, "..", "||"},    {kItrans, "aa", "a.c"},    {kItrans, "O", "OM"},
      {kHarvardKyoto, "[dd]", "."}, {kHarvardKyoto, ".", "-"}, {kHarvardKyoto, "O", "OM"},
      // o and anusvara, the Hindi ending of many plurals, is not Om.
      {kHarvardKyoto, "oM", "oM"}, {kSlp1, "MM", "~"},   {kSlp1, "-", "-"},
      {kItrans, "Q", "RRI"},    {kHarvardKyoto, "Q", "q"}, {kSlp1, "Q", "F"},
  };
  // clang-format on
  for (const SchemeCase& c : cases) EXPECT_EQ(FromAscii(c.ascii, c.scheme), c.ostrival) << c.scheme << " " << c.ascii;
}

TEST(AsciiRomanizationToOstrival, TokensThatMeetAreKeptApart) {
  // Written one after the other these would read as other tokens.
  // clang-format off
  const std::vector<SchemeCase> cases = {
      {kSlp1, "tita\\u", "titau"}, {kSlp1, "a\\i", "ai"},     {kSlp1, "o\\a", "oa"},
      {kSlp1, "e\\u", "eu"},       {kSlp1, "H\\u", "Hu"},     {kSlp1, "k\\h", "kh"},
      {kSlp1, "M\\M", "MM"},       {kSlp1, "..", ".."},     {kItrans, "k\\h", "k_h"},
      {kHarvardKyoto, "kh", "kh"},
  };
  // clang-format on
  for (const SchemeCase& c : cases) EXPECT_EQ(FromAscii(c.ascii, c.scheme), c.ostrival) << c.scheme << " " << c.ascii;
}

TEST(AsciiRomanizationToOstrival, ReportsOrCopiesWhatItCannotRead) {
  RecordingReporter reporter;
  EXPECT_EQ(FromAscii("a..b", kVelthuis, false, &reporter), "a?b");
  ASSERT_EQ(reporter.entries.size(), 1u);
  EXPECT_EQ(reporter.entries[0].token, "..");
  EXPECT_FALSE(reporter.entries[0].invalid);
  EXPECT_EQ(FromAscii("a..b", kVelthuis, true), "a..b");

  RecordingReporter ending;
  EXPECT_EQ(FromAscii("\nR^", kItrans, false, &ending), "\r\nr*?");
  ASSERT_EQ(ending.entries.size(), 1u);
  EXPECT_EQ(ending.entries[0].token, "^");
  EXPECT_TRUE(ending.entries[0].invalid);
  EXPECT_EQ(ending.entries[0].line, 2);
  EXPECT_EQ(ending.entries[0].lineStart, 2);
  EXPECT_EQ(ending.entries[0].position, 3);
}

// Both ways, each scheme and a map of its own (a text too long for one
// store, a key of four bytes, an empty text between tokens that the
// separator rule keeps apart), over mixed text: the conversions must write
// what the token-by-token rules write and report the same characters at
// the same places.
TEST(AsciiRomanization, AgreesWithTheRules) {
  const AsciiFormTable forms = KEY2ASCIICHARS();
  std::vector<AsciiSchemeMap> maps;
  for (int scheme = kItrans; scheme <= kSlp1; ++scheme) maps.push_back(AsciiSchemeMapOf(ASCII2KEYCHARS(), scheme));
  AsciiSchemeMap own = maps[kItrans];
  own.set(std::string("~~"), std::string("[ykss][ykss]"));
  own.set(std::string("xyzw"), std::string("k"));
  own.set(std::string("Z"), std::string());
  maps.push_back(own);
  for (const bool copy : {false, true}) {
    for (int scheme = kItrans; scheme <= kSlp1; ++scheme) {
      RecordingReporter fast;
      RecordingReporter rules;
      const std::string text = MixedText(forms);
      EXPECT_EQ(OstrivalToAsciiRomanization(text, forms, scheme, copy, fast),
                OstrivalToAsciiRomanization(text, forms, scheme, copy, rules, nullptr, CoreShape::kRules))
          << scheme;
      ExpectSameEntries(fast, rules);
      EXPECT_EQ(fast.entries.empty(), copy);
    }
    for (const AsciiSchemeMap& map : maps) {
      RecordingReporter fast;
      RecordingReporter rules;
      const std::string text = MixedText(map) + "xyz";
      EXPECT_EQ(AsciiRomanizationToOstrival(text, map, copy, fast),
                AsciiRomanizationToOstrival(text, map, copy, rules, nullptr, CoreShape::kRules));
      ExpectSameEntries(fast, rules);
      EXPECT_EQ(fast.entries.empty(), copy);
    }
  }
}

TEST(AsciiRomanization, WordsGoThereAndBack) {
  for (int scheme = kItrans; scheme <= kSlp1; ++scheme) {
    for (const std::string& word : kWords) {
      EXPECT_EQ(FromAscii(ToAscii(word, scheme), scheme), word) << scheme;
    }
    // Tokens that would otherwise meet into another token on the way back.
    for (const std::string word : {"titau", "pra\\uga", "go\\a", "ka\\i"}) {
      const std::string back = FromAscii(ToAscii(word, scheme), scheme);
      EXPECT_EQ(ToAscii(back, scheme), ToAscii(word, scheme)) << scheme << " " << word;
    }
  }
}

// ---- Agreement with an independent transliterator ------------------------------------

// Devanagari words as sanscript.js writes them in six romanizations (see the
// fixture folder's README): scheme, Devanagari, romanized text.
std::vector<std::vector<std::string>> SanscriptWords() {
  std::ifstream file(std::string(VELTRANA_CONVERT_FIXTURES) + "/sanscript-romanizations.tsv");
  std::vector<std::vector<std::string>> rows;
  std::string line;
  while (std::getline(file, line)) {
    std::vector<std::string> fields;
    std::istringstream split(line);
    for (std::string field; std::getline(split, field, '\t');) fields.push_back(field);
    rows.push_back(fields);
  }
  return rows;
}

std::u32string Utf32Of(std::string_view utf8) {
  const CodePointArray codes = UNICODE2ARRAY(utf8, FILE_UTF8, false);
  return std::u32string(codes.begin(), codes.end());
}

// A Devanagari word in Ostrival, as conversion type 2 writes it.
std::string OstrivalOf(const std::string& devanagari) {
  Sys sys{false};
  sys.nConvType = 2;
  sys.nKeyType = 1;
  sys.cKeyFont = sys.aKeyFonts[1];
  CONVTYPELABEL(sys);
  CONVERTFORMAT(sys);
  sys.cInBuff = ARRAY2UNICODE(UNICODE2ARRAY(devanagari, FILE_UTF8, false), FILE_UTF16LE, false);
  sys.nInType = FILE_UTF16LE;
  sys.cInFile = "in.txt";
  sys.nErrType = FILE_UTF8;
  CONVERTPROC(sys);
  return sys.cOutBuff;
}

// How one romanization of the fixture is written and read here, and the
// Devanagari pieces where its convention differs from sanscript.js: a word
// holding one is left out.
struct AgreeingRomanization {
  std::function<std::u32string(const std::string&)> write;  // Ostrival to the romanization
  std::function<std::string(const std::string&)> read;      // the romanization to Ostrival
  std::vector<std::string> differs;
};

std::map<std::string, AgreeingRomanization> AgreeingRomanizations() {
  const auto ascii = [](int scheme, std::vector<std::string> differs) {
    return AgreeingRomanization{[scheme](const std::string& ostrival) { return Utf32Of(ToAscii(ostrival, scheme)); },
                                [scheme](const std::string& text) { return FromAscii(text, scheme); },
                                std::move(differs)};
  };
  const auto unicode = [](RomanTable writing, ReverseTable reading) {
    return AgreeingRomanization{[writing](const std::string& ostrival) { return ToUnicode(ostrival, writing); },
                                [reading](const std::string& text) { return FromUnicode(Utf32Of(text), reading); },
                                {}};
  };
  return {
      // ITRANS here writes the anusvara ".n" and vocalic R "R^i", "R^I"
      // (sanscript.js: "M", "RRi", "RRI"); both read either.
      {"itrans", ascii(kItrans, {"ं", "ृ", "ॄ", "ऋ"})},
      // Harvard-Kyoto "klR" is also k and vocalic L: sanscript.js writes
      // क्लृ so, and it reads back as कॢ.
      {"hk", ascii(kHarvardKyoto, {"लृ"})},
      // Velthuis here writes retroflex NA "N", the visarga "H" and long
      // vocalic R ".R" (sanscript.js: ".n", ".h", ".rr").
      {"velthuis", ascii(kVelthuis, {"ण", "ः", "ॄ"})},
      {"slp1", ascii(kSlp1, {})},
      {"iast", unicode(OSTRIVAL2UNIIASTROMAN(), UNIIASTROMAN2OSTRIVAL())},
      // Kolkata long e and o are written decomposed here, composed there.
      {"kolkata", unicode(OSTRIVAL2UNIKOLKATA(), UNIKOLKATA2OSTRIVAL())},
  };
}

TEST(Romanization, WordsAgreeWithAnIndependentTransliterator) {
  const Compositions compositions;
  const std::map<std::string, AgreeingRomanization> romanizations = AgreeingRomanizations();
  std::map<std::string, int> compared;
  for (const auto& fields : SanscriptWords()) {
    ASSERT_EQ(fields.size(), 3u);
    const std::string& scheme = fields[0];
    const std::string& word = fields[1];
    const std::string& romanized = fields[2];
    const AgreeingRomanization& romanization = romanizations.at(scheme);
    if (std::any_of(romanization.differs.begin(), romanization.differs.end(),
                    [&word](const std::string& piece) { return word.find(piece) != std::string::npos; })) {
      continue;
    }
    ++compared[scheme];
    const std::string ostrival = OstrivalOf(word);
    EXPECT_EQ(compositions.Composed(romanization.write(ostrival)), compositions.Composed(Utf32Of(romanized)))
        << scheme << " " << word;
    EXPECT_EQ(romanization.read(romanized), ostrival) << scheme << " " << romanized;
  }
  for (const auto& [scheme, romanization] : romanizations) EXPECT_GE(compared[scheme], 35) << scheme;
}

// A text long enough to be drained several times goes to the drain whole:
// what the drain took and what is returned make the text written without
// one, with the same reports.
TEST(Romanization, DrainedOutputIsTheWholeOutput) {
  using Convert = std::function<std::string(BadCharacterReporter&, const tessaron::TextDrain*)>;
  std::string ostrival;
  std::u32string iast;
  std::string itrans;
  // A bad character in every thousandth line.
  for (int n = 0; n < 250000; ++n) {
    const bool bad = n % 1000 == 0;
    ostrival += bad ? "namaste \xFF\r\n" : "namaste |\r\n";
    iast += bad ? U"namaste \u00E4\r\n" : U"namaste |\r\n";
    itrans += bad ? "namaste ~\r\n" : "namaste |\r\n";
  }
  const CodePointArray iastCodes = CodesOf(iast);
  const AsciiSchemeMap itransMap = AsciiSchemeMapOf(ASCII2KEYCHARS(), 0);
  const std::vector<std::pair<const char*, Convert>> conversions = {
      {"to IAST",
       [&](BadCharacterReporter& r, const tessaron::TextDrain* d) {
         return UnicodeRomanizationToOstrival(CodeStream(iastCodes), UNIIASTROMAN2OSTRIVAL(), false, r, d);
       }},
      {"to ITRANS",
       [&](BadCharacterReporter& r, const tessaron::TextDrain* d) {
         return OstrivalToAsciiRomanization(ostrival, KEY2ASCIICHARS(), 0, false, r, d);
       }},
      {"from ITRANS",
       [&](BadCharacterReporter& r, const tessaron::TextDrain* d) {
         return AsciiRomanizationToOstrival(itrans, itransMap, false, r, d);
       }},
  };
  for (const auto& [name, convert] : conversions) {
    RecordingReporter whole;
    const std::string expected = convert(whole, nullptr);
    std::string drained;
    int pieces = 0;
    const tessaron::TextDrain drain = [&](std::string_view piece) {
      drained += piece;
      ++pieces;
    };
    RecordingReporter reported;
    drained += convert(reported, &drain);
    EXPECT_GT(pieces, 1) << name;
    EXPECT_TRUE(drained == expected) << name;
    EXPECT_EQ(reported.entries.size(), whole.entries.size()) << name;
    EXPECT_GT(whole.entries.size(), 0u) << name;
  }
}

}  // namespace
}  // namespace veltrana
