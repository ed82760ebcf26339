#include "ScriptConversion.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "CoreAgreement.h"
#include "ErrorReport.h"
#include "HashTranslation.h"
#include "RoutineKit.h"
#include "TessaronU8.h"
#include "TestSizes.h"
#include "VeltranaBack.h"

namespace veltrana {
namespace {

using Codes = std::vector<CodePoint>;

// The conversions as a run makes them, reported into `sys`.
std::string ToScript(const ScriptConverter& converter, Sys& sys, std::string_view text, bool lCopy,
                     CoreShape shape = CoreShape::kScan) {
  BadCharacters report(sys, lCopy);
  return converter.ToScript(text, lCopy, report, nullptr, shape);
}

std::string ToDevanagari(const ScriptConverter& converter, Sys& sys, std::string_view text, bool lCopy,
                         CoreShape shape = CoreShape::kScan) {
  BadCharacters report(sys, lCopy);
  return converter.ToDevanagari(text, lCopy, report, nullptr, shape);
}

std::string DevanagariToScriptIn(Sys& sys, std::string_view text, std::size_t script, bool lCopy) {
  return ToScript(ScriptConverter(script, ScriptWays::kToScript), sys, text, lCopy);
}

std::string ScriptToDevanagariIn(Sys& sys, std::string_view text, std::size_t script, bool lCopy) {
  return ToDevanagari(ScriptConverter(script, ScriptWays::kToDevanagari), sys, text, lCopy);
}

// Code points as blank-separated hex numbers, so that a failure shows them.
std::string HexOf(std::string_view text) {
  std::string hex;
  for (int64_t pos = 1; pos <= static_cast<int64_t>(text.size());) {
    int64_t code = 0;
    pos = tessaron::U8INC(text, pos, 1, false, false, std::nullopt, &code);
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%04llX", static_cast<unsigned long long>(code));
    if (!hex.empty()) hex += ' ';
    hex += buffer;
  }
  return hex;
}

Codes CodesOf(std::string_view text) {
  Codes codes;
  for (int64_t pos = 1; pos <= static_cast<int64_t>(text.size());) {
    int64_t code = 0;
    pos = tessaron::U8INC(text, pos, 1, false, false, std::nullopt, &code);
    codes.push_back(static_cast<CodePoint>(code));
  }
  return codes;
}

// What a one-line conversion gives back for the text alone: a blank text
// stays as it is, any other gains the LF that ends its line.
std::string Line(std::string_view text) { return IsBlankText(text) ? std::string(text) : std::string(text) + "\n"; }

std::vector<std::vector<std::string>> ReadFixture(const std::string& name) {
  std::ifstream in(std::string(VELTRANA_CONVERT_FIXTURES) + "/" + name, std::ios::binary);
  EXPECT_TRUE(in) << name;
  std::vector<std::vector<std::string>> rows;
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::vector<std::string> fields;
    std::stringstream split(line);
    for (std::string field; std::getline(split, field, line.find('\t') != std::string::npos ? '\t' : ';');) {
      fields.push_back(field);
    }
    rows.push_back(fields);
  }
  return rows;
}

// A text and its script form; each case is written one way or both.
struct ScriptCase {
  std::size_t script;
  Codes devanagari;
  Codes script_text;
  bool forward;
  bool back;
};

class ScriptConversion : public testing::Test {
 protected:
  ScriptConversion() : sys(false) { sys.nErrType = 3; }

  // Each case converted in its directions, with nothing reported.
  void ExpectCases(const std::vector<ScriptCase>& cases) {
    for (const ScriptCase& c : cases) {
      const std::string devanagari = ScriptText(c.devanagari);
      const std::string script = ScriptText(c.script_text);
      if (c.forward) {
        EXPECT_EQ(HexOf(DevanagariToScriptIn(sys, devanagari, c.script, false)), HexOf(script + "\n"))
            << "script " << c.script << " from " << HexOf(devanagari);
      }
      if (c.back) {
        EXPECT_EQ(HexOf(ScriptToDevanagariIn(sys, script, c.script, false)), HexOf(devanagari + "\n"))
            << "script " << c.script << " from " << HexOf(script);
      }
    }
    EXPECT_EQ(Reported(), 0);
  }

  int Reported() const { return sys.nInv + sys.nUnt; }

  Sys sys;
};

// Every row that reads both ways comes back from every script as it went.
TEST_F(ScriptConversion, EveryBaseRowRoundTripsThroughEveryScript) {
  const std::vector<BaseScriptRow> rows = UNIBASESCRIPT();
  const auto multi = UNIMULTISCRIPT();
  for (std::size_t script = kBengali; script < kScriptCount; ++script) {
    const ScriptConverter converter(script);
    // Rows whose script text a multi-character row reads otherwise (Tibetan
    // no-break space, Myanmar zero width space: a blank).
    std::set<std::string> readOtherwise;
    for (const MultiScriptRow& row : multi[script]) readOtherwise.insert(row.script);
    for (const BaseScriptRow& row : rows) {
      const ScriptCell& cell = row.Cell(script);
      if (cell.type != CellType::kBoth || readOtherwise.contains(*cell.text)) continue;
      const std::string written = ToScript(converter, sys, row.devanagari, false);
      EXPECT_EQ(HexOf(ToDevanagari(converter, sys, written, false)), HexOf(Line(row.devanagari)))
          << "script " << script << " row " << HexOf(row.devanagari) << " written " << HexOf(written);
    }
  }
  EXPECT_EQ(Reported(), 0);
}

// A converter built one way converts as one built both ways, and refuses
// the other way rather than convert with maps it never built.
TEST_F(ScriptConversion, AConverterBuiltOneWayConvertsThatWayAlone) {
  const std::string devanagari = "\xE0\xA4\x95\xE0\xA4\xBE\xE0\xA4\xB2";  // KA AA LA
  const ScriptConverter both(kBengali);
  const ScriptConverter toScript(kBengali, ScriptWays::kToScript);
  const ScriptConverter toDevanagari(kBengali, ScriptWays::kToDevanagari);
  const std::string bengali = ToScript(both, sys, devanagari, false);
  EXPECT_EQ(ToScript(toScript, sys, devanagari, false), bengali);
  EXPECT_EQ(ToDevanagari(toDevanagari, sys, bengali, false), ToDevanagari(both, sys, bengali, false));
  EXPECT_THROW(ToDevanagari(toScript, sys, bengali, false), std::logic_error);
  EXPECT_THROW(ToScript(toDevanagari, sys, devanagari, false), std::logic_error);
  EXPECT_EQ(Reported(), 0);
}

// A back key that normalisation (or the vowel reordering) rewrites must still
// read as the key's own value; a key it would break is a fault.
TEST_F(ScriptConversion, EveryBackKeyIsReachedAfterNormalisation) {
  for (std::size_t script = kBengali; script < kScriptCount; ++script) {
    const ScriptConverter converter(script);
    for (const auto& [key, value] : BackScriptMap(script)) {
      const std::string& text = std::get<std::string>(key);
      const int before = sys.nUnt;
      const std::string read = ToDevanagari(converter, sys, text, false);
      if (value) {
        const std::string expected = IsBlankText(text) ? text : *value + "\n";
        EXPECT_EQ(HexOf(read), HexOf(expected)) << "script " << script << " key " << HexOf(text);
      } else {
        EXPECT_EQ(sys.nUnt, before + 1) << "script " << script << " key " << HexOf(text);
      }
    }
  }
  EXPECT_EQ(sys.nInv, 0);
}

// The faults mended in the tables.

TEST_F(ScriptConversion, MendedLetters) {
  const std::vector<ScriptCase> cases = {
      // Oriya keeps BA and VA apart; its WA reads as VA.
      {kOriya, {0x092C}, {0x0B2C}, true, true},
      {kOriya, {0x0935}, {0x0B35}, true, true},
      {kOriya, {0x0935}, {0x0B71}, false, true},
      // DDDHA (composed or with nukta) is the letter with the dot below.
      {kBengali, {0x095C}, {0x09DC}, true, true},
      {kBengali, {0x095C}, {0x09A1, 0x09BC}, false, true},
      {kGurmukhi, {0x095C}, {0x0A5C}, true, true},
      {kOriya, {0x095C}, {0x0B5C}, true, true},
      {kOriya, {0x095C}, {0x0B21, 0x0B3C}, false, true},
      {kOriya, {0x0921, 0x093C}, {0x0B5C}, true, false},
      // Sinhala LLA.
      {kSinhala, {0x0933}, {0x0DC5}, true, true},
      // Tibetan subjoined KSSA and the vowels that normalisation composes.
      {kTibetan, {0x094D, 0x0915, 0x094D, 0x0937}, {0x0FB9}, true, true},
      {kTibetan, {0x0908}, {0x0F68, 0x0F71, 0x0F72}, true, true},
      {kTibetan, {0x0908}, {0x0F68, 0x0F73}, false, true},
      {kTibetan, {0x090A}, {0x0F68, 0x0F75}, false, true},
      {kTibetan, {0x0960}, {0x0F62, 0x0F71, 0x0F80}, true, true},
      {kTibetan, {0x0960}, {0x0F62, 0x0F81}, false, true},
      {kTibetan, {0x0961}, {0x0F63, 0x0F81}, false, true},
      // Myanmar AA takes the AA sign.
      {kMyanmar, {0x0906}, {0x1021, 0x102C}, true, true},
      // Thai e, o, ai: the vowel stands before the consonant cluster.
      {kThai, {0x0915, 0x0947}, {0x0E40, 0x0E01}, true, true},
      {kThai, {0x0915, 0x094D, 0x0937, 0x094B}, {0x0E42, 0x0E01, 0x0E3A, 0x0E29}, true, true},
      {kThai, {0x090F}, {0x0E40, 0x0E2D}, true, true},
      {kThai, {0x0913, 0x0902}, {0x0E42, 0x0E2D, 0x0E4D}, true, true},
      {kThai, {0x0915, 0x0947, 0x0935, 0x0932}, {0x0E40, 0x0E01, 0x0E27, 0x0E25}, true, true},
      // Khmer robat after its consonant.
      {kKhmer, {0x0927, 0x0930, 0x094D, 0x092E}, {0x1792, 0x1798, 0x17CC}, true, true},
      {kKhmer, {0x0905, 0x0930, 0x094D, 0x0915}, {0x17A2, 0x1780, 0x17CC}, true, true},
      // Fully decomposed vowel signs.
      {kKannada, {0x0915, 0x094B}, {0x0C95, 0x0CC6, 0x0CC2, 0x0CD5}, false, true},
      {kSinhala, {0x0915, 0x094B}, {0x0D9A, 0x0DD9, 0x0DCF, 0x0DCA}, false, true},
      // Back-only signs that name the right letter.
      {kKannada, {0x0915, 0x0902}, {0x0C95, 0x0CF3}, false, true},
      {kMyanmar, {0x0922}, {0xA9EE}, false, true},
  };
  ExpectCases(cases);
}

TEST_F(ScriptConversion, RraHasNoCounterpartWhereTheDotBelowLetterIsDdddha) {
  for (const std::size_t script : {kBengali, kGurmukhi, kOriya}) {
    EXPECT_EQ(DevanagariToScriptIn(sys, ScriptText({0x0931}), script, false), "?\n");
  }
  EXPECT_EQ(sys.nUnt, 3);
}

TEST_F(ScriptConversion, PartCases) {
  const std::vector<ScriptCase> cases = {
      {kBengali, {0x0915}, {0x0995}, true, true},
      {kBengali, {0x0935}, {0x09AC}, true, false},
      {kBengali, {0x092C}, {0x09AC}, false, true},
      {kTamil, {0x0916, 0x093E}, {0x0B95, 0x0BBE, 0x00B2}, true, true},
      {kTamil, {0x091B}, {0x0B9A, 0x00B2}, true, true},
      {kThai, {0x0905}, {0x0E2D, 0x0E30}, true, true},
      {kThai, {0x0915, 0x093E}, {0x0E01, 0x0E32}, true, true},
      {kThai, {0x0915, 0x0903}, {0x0E01}, true, false},
      {kGujarati, {0x0979}, {0x0AF9}, true, true},
      {kTibetan, {0x0979}, {0x0F5E}, true, true},
      {kBalinese, {0x093C}, {0x1B34}, true, true},
      {kBalinese, {0x093E}, {0x1B35}, true, true},
      {kTibetan, {0x094D, 0x0915}, {0x0F90}, true, true},
      {kTibetan, {}, {0x0F01}, false, true},
      {kMalayalam, {0x0915, 0x094D}, {0x0D7F}, false, true},
      {kMalayalam, {0x0915, 0x094D}, {0x0D15, 0x0D4D}, true, true},
      {kSinhala, {0x0919, 0x094D, 0x0917}, {0x0D9F}, true, true},
  };
  for (std::size_t script = kBengali; script <= kMalayalam; ++script) {
    EXPECT_EQ(DevanagariToScriptIn(sys, ScriptText({0x1CD1}), script, false), ScriptText({0x1CD1}) + "\n");
  }
  ExpectCases(cases);
}

TEST_F(ScriptConversion, BadCharactersLeaveTheMarkOrAreCopied) {
  // U+0904 has no Bengali counterpart; U+0041 starts no key at all.
  const std::string text = ScriptText({0x0915, 0x0904, 0x0915, 0x0041});
  EXPECT_EQ(DevanagariToScriptIn(sys, text, kBengali, false),
            ScriptText({0x0995}) + "?" + ScriptText({0x0995}) + "?\n");
  EXPECT_EQ(sys.nUnt, 1);
  EXPECT_EQ(sys.nInv, 1);
  EXPECT_EQ(DevanagariToScriptIn(sys, text, kBengali, true), ScriptText({0x0995, 0x0904, 0x0995, 0x0041}) + "\n");
  // Tamil U+11FC0 is known, without counterpart: untransformable, not invalid.
  EXPECT_EQ(ScriptToDevanagariIn(sys, ScriptText({0x11FC0}), kTamil, false), "?\n");
  EXPECT_EQ(sys.nUnt, 2);
  EXPECT_EQ(sys.nInv, 1);
  EXPECT_NE(sys.cErrBuff.find("Line 1:"), std::string::npos);
}

TEST_F(ScriptConversion, LinesAndBlankTextPassThrough) {
  EXPECT_EQ(DevanagariToScriptIn(sys, " \r\n\t\n", kBengali, false), " \r\n\t\n");
  const std::string text = ScriptText({0x0915, 0x000D, 0x000A, 0x0916, 0x000A});
  EXPECT_EQ(DevanagariToScriptIn(sys, text, kGujarati, false), ScriptText({0x0A95, 0x000D, 0x000A, 0x0A96, 0x000A}));
  EXPECT_EQ(Reported(), 0);
}

// Random texts made of the keys a direction reads (translation and
// normalisation keys), bad pieces (a character of no key, a known character
// without counterpart, a stray continuation byte, a cut-off character) and
// line ends, blanks and blank lines, the last ones often at the end.
class TextMaker {
 public:
  TextMaker(const RewriteMap& map, const RewriteMap& norm) {
    for (const RewriteMap* keys : {&map, &norm}) {
      for (const auto& entry : *keys) pieces_.push_back(std::get<std::string>(entry.first));
    }
    for (const char* piece : {"A", "\x80", "\xE0\xA4", "\xF0\x9F\x98\x80", "\xE0\xA4\x84"}) {
      pieces_.emplace_back(piece);
    }
  }

  std::string Make(Random& random) const {
    static const char* const kBreaks[] = {" ", "\t", "\n", "\r\n", "\n\n", " \r\n", "\n \t\n"};
    std::string text;
    const std::size_t count = random() % 40;
    for (std::size_t i = 0; i < count; ++i) {
      text += random() % 6 == 0 ? kBreaks[random() % std::size(kBreaks)] : pieces_[random() % pieces_.size()];
    }
    if (random() % 3 == 0) text += kBreaks[random() % std::size(kBreaks)];
    return text;
  }

 private:
  std::vector<std::string> pieces_;
};

// The line-by-line conversion gives what the passes over the whole text
// give, reports included (also once the report is full), whether the report
// makes entries or only counts. One test per script, so that they run side
// by side.
class ScriptConversionByLinesOf : public testing::TestWithParam<std::size_t> {};

TEST_P(ScriptConversionByLinesOf, AgreesWithThePassesOverTheWholeText) {
  const std::size_t script = GetParam();
  const auto norm = UNINORMSCRIPT();
  const ScriptConverter converter(script);
  const TextMaker devanagari(ForwardScriptMap(script), norm[kDevanagari]);
  const TextMaker scriptText(BackScriptMap(script), norm[script]);
  Random random(static_cast<Random::result_type>(29 + script));
  struct Mode {
    bool lCopy;
    bool entries;
  };
  for (const auto [lCopy, entries] : {Mode{false, true}, Mode{false, false}, Mode{true, true}}) {
    Sys byLines(false);
    Sys rules(false);
    byLines.nErrType = rules.nErrType = 3;
    byLines.lErrEntries = rules.lErrEntries = entries;
    for (std::size_t round = 0; round < test_sizes::ForBuild(150); ++round) {
      const std::string forward = devanagari.Make(random);
      ASSERT_EQ(HexOf(ToScript(converter, byLines, forward, lCopy)),
                HexOf(ToScript(converter, rules, forward, lCopy, CoreShape::kRules)))
          << "from " << HexOf(forward);
      const std::string back = scriptText.Make(random);
      ASSERT_EQ(HexOf(ToDevanagari(converter, byLines, back, lCopy)),
                HexOf(ToDevanagari(converter, rules, back, lCopy, CoreShape::kRules)))
          << "from " << HexOf(back);
      ASSERT_EQ(byLines.cErrBuff, rules.cErrBuff);
    }
    EXPECT_EQ(byLines.nInv, rules.nInv);
    EXPECT_EQ(byLines.nUnt, rules.nUnt);
    EXPECT_GT(byLines.nInv + byLines.nUnt, lCopy ? -1 : 0);
  }
}

INSTANTIATE_TEST_SUITE_P(EveryScript, ScriptConversionByLinesOf, testing::Range<std::size_t>(kBengali, kScriptCount));

// Texts long enough to be translated in several blocks of lines, with lines
// that the character-by-character run translates whole and lines it leaves
// to the passes (bad pieces, normalisation keys, preposed vowels).
TEST(ScriptConversionByLines, AgreesOverTextsOfManyBlocks) {
  const auto norm = UNINORMSCRIPT();
  Random random(31);
  for (const std::size_t script : {kBengali, kTamil, kThai, kKhmer}) {
    const ScriptConverter converter(script);
    const TextMaker devanagari(ForwardScriptMap(script), norm[kDevanagari]);
    const TextMaker scriptText(BackScriptMap(script), norm[script]);
    std::string forward;
    std::string back;
    while (forward.size() < 150000) forward += devanagari.Make(random) + "\n";
    while (back.size() < 150000) back += scriptText.Make(random) + "\r\n";
    Sys byLines(false);
    Sys rules(false);
    byLines.nErrType = rules.nErrType = 3;
    EXPECT_EQ(ToScript(converter, byLines, forward, false),
              ToScript(converter, rules, forward, false, CoreShape::kRules))
        << "script " << script;
    EXPECT_EQ(ToDevanagari(converter, byLines, back, false),
              ToDevanagari(converter, rules, back, false, CoreShape::kRules))
        << "script " << script;
    EXPECT_EQ(byLines.cErrBuff, rules.cErrBuff) << "script " << script;
    EXPECT_EQ(byLines.nInv, rules.nInv);
    EXPECT_EQ(byLines.nUnt, rules.nUnt);
  }
}

// One long line with a bad character after every good one, so long that its
// entries fill the report: each bad character is reported at its own
// column, to the last one, as a report of each alone would show it, whether
// the line goes through the character-by-character run (nothing after the
// bad characters to normalise) or through the passes (a normalisation key
// at its end).
TEST(ScriptConversionByLines, LongLineWithManyBadCharactersIsReportedAtEachColumn) {
  const std::string good = "\u0915";
  const std::string bad = "\u20AC";  // in no table
  // Long enough that the entries fill the report before the line ends.
  const int kUnits = static_cast<int>(test_sizes::ForBuild(4000));
  std::string line;
  for (int i = 0; i < kUnits; ++i) line += good + bad;
  const auto norm = UNINORMSCRIPT();
  const ScriptConverter converter(kBengali);
  // A normalisation key that the translation takes without a report.
  std::string normKey;
  for (const auto& entry : norm[kDevanagari]) {
    Sys quiet(false);
    normKey = std::get<std::string>(entry.first);
    ToScript(converter, quiet, normKey, false);
    if (quiet.nInv + quiet.nUnt == 0) break;
  }
  for (const std::string& end : {std::string(), normKey}) {
    const std::string text = line + end;
    Sys byLines(false);
    Sys rules(false);
    Sys alone(false);
    byLines.nErrType = rules.nErrType = alone.nErrType = 3;
    EXPECT_EQ(ToScript(converter, byLines, text, false), ToScript(converter, rules, text, false, CoreShape::kRules));
    const std::string normalised = HASHTRAN(text, norm[kDevanagari]);
    for (int i = 1; i <= kUnits; ++i) {
      ERRORCHAR(alone, ErrorText{std::string_view(normalised)}, 3, ErrorChar{std::string_view(bad)}, 1, 1, 2 * i, true);
    }
    ASSERT_GT(alone.nOth, 0);  // the report is full before the line ends
    EXPECT_EQ(byLines.cErrBuff, alone.cErrBuff);
    EXPECT_EQ(rules.cErrBuff, alone.cErrBuff);
    for (const Sys* run : {&byLines, &rules}) {
      EXPECT_EQ(run->nInv, kUnits);
      EXPECT_EQ(run->nOth, alone.nOth);
    }
  }
}

// Each normalisation entry rewrites a text into one that Unicode holds
// equivalent (canonically, or by compatibility), or into the same marks in
// another order (the Tamil superscripts, the Khmer robat).
class Decompositions {
 public:
  Decompositions() {
    for (const auto& fields : ReadFixture("script-decompositions.txt")) {
      const CodePoint code = static_cast<CodePoint>(std::stoul(fields.at(0), nullptr, 16));
      canonical_[code] = Parse(fields.at(1));
      compatible_[code] = Parse(fields.at(2));
    }
  }
  std::size_t size() const { return canonical_.size(); }

  Codes Canonical(const Codes& codes) const { return Expand(codes, canonical_); }
  Codes Compatible(const Codes& codes) const { return Expand(codes, compatible_); }
  const std::map<CodePoint, Codes>& All() const { return canonical_; }

 private:
  static Codes Parse(const std::string& field) {
    Codes codes;
    std::stringstream in(field);
    for (std::string hex; in >> hex;) codes.push_back(static_cast<CodePoint>(std::stoul(hex, nullptr, 16)));
    return codes;
  }
  static Codes Expand(const Codes& codes, const std::map<CodePoint, Codes>& table) {
    Codes out;
    for (const CodePoint code : codes) {
      const auto found = table.find(code);
      if (found == table.end()) {
        out.push_back(code);
      } else {
        out.insert(out.end(), found->second.begin(), found->second.end());
      }
    }
    return out;
  }

  std::map<CodePoint, Codes> canonical_;
  std::map<CodePoint, Codes> compatible_;
};

TEST(ScriptNormalisation, EveryEntryAgreesWithUnicodeDecompositions) {
  const Decompositions unicode;
  ASSERT_GT(unicode.size(), 50u);
  const auto maps = UNINORMSCRIPT();
  for (std::size_t script = 0; script < kScriptCount; ++script) {
    for (const auto& [key, value] : maps[script]) {
      const Codes from = CodesOf(std::get<std::string>(key));
      const Codes to = CodesOf(*value);
      Codes fromSorted = unicode.Canonical(from);
      Codes toSorted = unicode.Canonical(to);
      std::sort(fromSorted.begin(), fromSorted.end());
      std::sort(toSorted.begin(), toSorted.end());
      const bool equivalent = fromSorted == toSorted || unicode.Compatible(from) == unicode.Compatible(to);
      EXPECT_TRUE(equivalent) << "script " << script << " " << HexOf(std::get<std::string>(key)) << " to "
                              << HexOf(*value);
    }
  }
}

// A composed character that a script's texts use comes out of its full
// canonical decomposition in one normalisation pass.
TEST(ScriptNormalisation, FullyDecomposedCharactersAreComposed) {
  const Decompositions unicode;
  const auto maps = UNINORMSCRIPT();
  for (std::size_t script = 0; script < kScriptCount; ++script) {
    std::string keys;
    const RewriteMap translation = script == kDevanagari ? ForwardScriptMap(kBengali) : BackScriptMap(script);
    for (const auto& [key, value] : translation) keys += std::get<std::string>(key);
    for (const auto& [code, decomposed] : unicode.All()) {
      const std::string composed = ScriptText({code});
      if (decomposed == Codes{code} || keys.find(composed) == std::string::npos) continue;
      EXPECT_EQ(HexOf(HASHTRAN(ScriptText(decomposed), maps[script])), HexOf(composed)) << "script " << script;
    }
  }
}

// Words checked against sanscript.js where its conventions agree with ours
// (see fixtures/README.md): per scheme, the Devanagari pieces it writes
// otherwise, whose words are left out, and whether its script reads back the
// same way.
struct AgreeingScheme {
  std::size_t script;
  std::vector<Codes> differs;
  bool readsBack;
};

TEST_F(ScriptConversion, WordsAgreeWithAnIndependentTransliterator) {
  // clang-format off
  const std::map<std::string, AgreeingScheme> agreeing = {
      {"bengali", {kBengali, {}, false}},  // Bengali BA also stands for VA
      {"gurmukhi", {kGurmukhi, {{0x0937}, {0x0943}, {0x090B}}, true}},
      {"gujarati", {kGujarati, {}, true}},
      {"oriya", {kOriya, {}, true}},
      {"grantha", {kGrantha, {{0x094C}}, true}},
      {"telugu", {kTelugu, {}, true}},
      {"kannada", {kKannada, {}, true}},
      {"malayalam", {kMalayalam, {}, true}},
      {"sinhala",
       {kSinhala, {{0x091C, 0x094D, 0x091E}, {0x0919, 0x094D, 0x0917}, {0x0928, 0x094D, 0x0926}}, true}},
      {"balinese", {kBalinese, {{0x0930, 0x094D}}, true}},
  };
  // clang-format on
  std::map<std::size_t, ScriptConverter> converters;
  for (const auto& [name, scheme] : agreeing) converters.try_emplace(scheme.script, scheme.script);
  int compared = 0;
  for (const auto& fields : ReadFixture("sanscript-words.tsv")) {
    const auto found = agreeing.find(fields.at(0));
    if (found == agreeing.end()) continue;
    const AgreeingScheme& scheme = found->second;
    const std::string& word = fields.at(1);
    if (std::any_of(scheme.differs.begin(), scheme.differs.end(),
                    [&word](const Codes& piece) { return word.find(ScriptText(piece)) != std::string::npos; })) {
      continue;
    }
    ++compared;
    const ScriptConverter& converter = converters.at(scheme.script);
    EXPECT_EQ(HexOf(ToScript(converter, sys, word, false)), HexOf(fields.at(2) + "\n")) << fields.at(0) << " " << word;
    if (scheme.readsBack) {
      EXPECT_EQ(HexOf(ToDevanagari(converter, sys, fields.at(2), false)), HexOf(word + "\n"))
          << fields.at(0) << " " << fields.at(2);
    }
  }
  EXPECT_GT(compared, 280);
  EXPECT_EQ(Reported(), 0);
}

}  // namespace
}  // namespace veltrana
