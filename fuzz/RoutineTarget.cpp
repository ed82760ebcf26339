// The conversion routines in the process: a type and its subtype chosen
// from the front of the input convert the rest, brought into the type's
// form as the console brings a file's bytes. Each run is made twice, with
// the error report's entries and with bad characters only counted, and the
// two must agree. A type with a report has an entry exactly when it counted
// a bad character, and every bad character leaves its mark in the output:
// the output holds at least as many marks as characters were counted, and
// exactly as many where neither the input nor the output side writes "?"
// for a character of its own.
#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <variant>

#include "ConversionRun.h"
#include "ConversionTypes.h"
#include "FuzzSupport.h"
#include "GlyphFontTables.h"
#include "GlyphFonts.h"

using namespace veltrana;
using veltrana::fuzz::FuzzInput;
using veltrana::fuzz::Outcome;

namespace {

// Where a type's output holds the marks of its bad characters: "?" for most;
// nowhere for the line sorter, which keeps its lines as they were, the
// syllable count, whose bad characters get no mark, and the file mark, which
// keeps the input's bytes; the font's own error glyph for the Devanagari
// glyph fonts; for the re-encoders, U+FFFD where a unit did not decode and
// "?" where a character has no byte. Where "?" is also written for
// characters of the output side's own, the marks are counted at least, not
// exactly. The input's own marks are counted as the type reads its input:
// ANSI input as its bytes, unless the type reads them as UTF-8.
enum class MarkForm { kQuestionMark, kNone, kFontGlyph, kReplacement };

struct MarkRule {
  int convType;
  MarkForm form;
  bool questionMarkWritten = false;
  bool readsAnsiAsUtf8 = false;
};

const MarkRule kMarkRules[] = {
    // The Inscript scheme writes ya with nukta as "?".
    {2, MarkForm::kQuestionMark, true},
    // The Remington fonts read the glyph "\\" as "?" and write gha with the
    // key "?".
    {3, MarkForm::kQuestionMark, true},
    {4, MarkForm::kQuestionMark, true},
    {12, MarkForm::kNone},
    // Entity decoding writes "?" for "&quest;", "&#63;" and "&#x3F;".
    {14, MarkForm::kQuestionMark, true},
    {13, MarkForm::kNone},
    // The file mark puts a mark before the input's bytes, or takes it away,
    // and leaves the bytes as they are: it converts no character and reports
    // none, and bytes that do not decode in the marked form read as marks.
    {17, MarkForm::kNone},
    {7, MarkForm::kFontGlyph},
    // From unmarked UTF-8, the ANSI bytes are read as UTF-8, where an
    // over-long form is the character it encodes and no bad character: C0 BF
    // is a "?" of the input's own, F0 8F BF BD a U+FFFD.
    {15, MarkForm::kReplacement, false, true},
    {16, MarkForm::kReplacement},
};

MarkRule RuleOf(const Sys& sys) {
  for (const MarkRule& rule : kMarkRules) {
    if (rule.convType == sys.nConvType) return rule;
  }
  return {sys.nConvType, MarkForm::kQuestionMark};
}

// Chooses each required subcode of the type from the input, as the console
// sets it from a code of its list or from a number.
void ChooseSubtype(Sys& sys, const ConversionType& type, FuzzInput& input) {
  for (int n = 0; n < type.RequiredSubcodes(); ++n) {
    const Subcode& rule = type.subcodes[static_cast<size_t>(n)];
    if (!rule.codes) {
      rule.set(sys, 0, std::to_string(input.Byte()));
      continue;
    }
    const List<std::string>& codes = sys.*rule.codes;
    const int index = static_cast<int>(input.Choice(static_cast<size_t>(codes.size()))) + 1;
    rule.set(sys, index, codes[index]);
  }
}

int64_t Occurrences(std::string_view text, std::string_view piece) {
  int64_t count = 0;
  for (size_t at = text.find(piece); !piece.empty() && at != std::string_view::npos;
       at = text.find(piece, at + piece.size())) {
    ++count;
  }
  return count;
}

// The marks of a text of a file type: "?", and U+FFFD where it counts (in
// an ANSI text, its UTF-8 bytes: the re-encoder to unmarked UTF-8 hands its
// UTF-8 on as ANSI text).
int64_t Marks(const std::string& text, int type, bool replacements) {
  const int64_t questionMarks = std::ranges::count(UNICODE2ARRAY(text, type, false), '?');
  if (!replacements) return questionMarks;
  if (type == FILE_ANSI) return questionMarks + Occurrences(text, "\xEF\xBF\xBD");
  return questionMarks + std::ranges::count(UNICODE2ARRAY(text, type, false), tessaron::kReplacementChar);
}

// The Devanagari glyph fonts write their error glyph, the others "?". A
// font's rows are built once for its mark, not for each input.
const std::string& GlyphFontMark(int charType) {
  static std::map<int, std::string> marks;
  const auto [mark, fresh] = marks.try_emplace(charType, "?");
  const GlyphFont& font = GlyphFontOf(charType);
  if (fresh && IsSyllabic(font)) mark->second = std::get<SyllabicFontProvider>(font.encoding)().errorMark;
  return mark->second;
}

void CheckMarks(const Sys& chosen, const Outcome& run) {
  const MarkRule rule = RuleOf(chosen);
  if (rule.form == MarkForm::kNone) return;
  const bool glyph = rule.form == MarkForm::kFontGlyph;
  const bool replacements = rule.form == MarkForm::kReplacement;
  const int64_t marks = glyph ? Occurrences(run.output, GlyphFontMark(chosen.nCharType))
                              : Marks(run.output, run.outType, replacements);
  const int inputReadAs = rule.readsAnsiAsUtf8 && run.inType == FILE_ANSI ? FILE_UTF8 : run.inType;
  const bool exact = !glyph && !rule.questionMarkWritten && Marks(run.input, inputReadAs, replacements) == 0;
  if (marks < run.Reported() || (exact && marks != run.Reported())) {
    std::fprintf(stderr, "type %d: %lld marks for %lld reported\n%s\n", chosen.nConvType, static_cast<long long>(marks),
                 static_cast<long long>(run.Reported()), run.report.substr(0, 3000).c_str());
  }
  FUZZ_CHECK(marks >= run.Reported());
  if (exact) FUZZ_CHECK(marks == run.Reported());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzInput input(data, size);
  const auto types = ConversionTypes();
  const ConversionType& type = types[input.Choice(types.size())];
  Sys& chosen = fuzz::FreshSettings();
  chosen.nConvType = ConversionTypeNumber(type);
  ChooseSubtype(chosen, type, input);
  const std::string_view text = input.Rest();

  // Kept from input to input, for their room.
  static Outcome counted;
  static Outcome entered;
  fuzz::ConvertInProcess(chosen, text, fuzz::AsReadFromFile, false, counted);
  fuzz::ConvertInProcess(chosen, text, fuzz::AsReadFromFile, true, entered);
  FUZZ_CHECK(counted.stopped == entered.stopped);
  FUZZ_CHECK(counted.output == entered.output && counted.outType == entered.outType);
  FUZZ_CHECK(counted.invalid == entered.invalid && counted.untransformable == entered.untransformable);
  FUZZ_CHECK(counted.report.empty());
  if (entered.stopped) return 0;
  if (type.lErrGen) FUZZ_CHECK(entered.report.empty() == (entered.Reported() == 0));
  CheckMarks(chosen, entered);
  return 0;
}
