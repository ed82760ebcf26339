// Letter-by-letter conversion between Unicode Devanagari and the fifteen
// other Unicode scripts of the script tables, over UTF-8 text.
//
// Both directions translate line by line through hash translation: every
// line of the result ends with LF, blank lines at the end are dropped. A
// character without counterpart is reported to a reporter against its line
// (untransformable; a character no key starts with is invalid) and leaves
// the error mark that the reporter hands back in its place, or is copied as
// it stands with lCopy.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "BadCharacter.h"
#include "CharacterMatch.h"
#include "CoreShape.h"
#include "HashTranslation.h"
#include "ScriptTables.h"
#include "TessaronMemory.h"

namespace veltrana {

// A rewrite map with the matcher for its keys.
struct RewritePass {
  explicit RewritePass(RewriteMap rewriteMap) : map(std::move(rewriteMap)), match(map) {}
  RewriteMap map;
  CharacterMatch match;
};

// The ways a converter is built for; a run builds only its own.
enum class ScriptWays { kToScript, kToDevanagari, kBoth };

// The maps of one script, built once for any number of texts.
//
// Where the maps leave line ends and blanks alone, which the script tables'
// maps do, the passes run together one line at a time and only the result
// is written out: to the drain as it grows, when there is one, and only its
// rest is returned: that is the scan. The rules
// run each pass over the whole text, and give the same result for every
// map; the scan hands a script whose maps touch line ends or blanks back to
// them.
class ScriptConverter {
 public:
  explicit ScriptConverter(std::size_t script, ScriptWays ways = ScriptWays::kBoth);

  // Devanagari into the script: normalised with the Devanagari map,
  // translated, joined with the script's join map, preposed vowels placed
  // before their cluster. std::logic_error where the converter was not
  // built that way.
  std::string ToScript(std::string_view text, bool lCopy, BadCharacterReporter& reporter,
                       const tessaron::TextDrain* drain = nullptr, CoreShape shape = CoreShape::kScan) const;
  // The script into Devanagari: normalised with the script's map, preposed
  // vowels placed after their cluster, translated. std::logic_error where
  // the converter was not built that way.
  std::string ToDevanagari(std::string_view text, bool lCopy, BadCharacterReporter& reporter,
                           const tessaron::TextDrain* drain = nullptr, CoreShape shape = CoreShape::kScan) const;

 private:
  std::string ToScriptWithRules(std::string_view text, bool lCopy, BadCharacterReporter& reporter) const;
  std::string ToDevanagariWithRules(std::string_view text, bool lCopy, BadCharacterReporter& reporter) const;
  std::string TranslateByLines(std::string_view text, bool lCopy, BadCharacterReporter& reporter,
                               const tessaron::TextDrain* drain, const RewritePass& norm,
                               const LineTranslationTables& tables, const RewritePass* join) const;

  // Throws where the converter was not built for `way`.
  void CheckBuiltFor(ScriptWays way) const;

  ScriptWays ways_;
  RewriteMap forward_;
  RewriteMap back_;
  RewritePass devanagariNorm_;
  RewritePass scriptNorm_;
  RewritePass join_;
  std::optional<PreposedVowels> preposed_;
  bool toScriptByLines_;
  bool toDevanagariByLines_;
  // The translation of the scan, each way where it translates by lines.
  std::optional<LineTranslationTables> toScriptLines_;
  std::optional<LineTranslationTables> toDevanagariLines_;
};

// One text converted with the converter of its script, made the first time
// the process asks for it.
std::string DevanagariToScript(std::string_view text, std::size_t script, bool lCopy, BadCharacterReporter& reporter,
                               const tessaron::TextDrain* drain = nullptr);

std::string ScriptToDevanagari(std::string_view text, std::size_t script, bool lCopy, BadCharacterReporter& reporter,
                               const tessaron::TextDrain* drain = nullptr);

// The translation maps of one script, built from the base table and then the
// script's multi-character rows (a later key replaces an earlier one in
// place). Forward keys are Devanagari texts, back keys script texts; a nil
// value makes its key untransformable.
RewriteMap ForwardScriptMap(std::size_t script);
RewriteMap BackScriptMap(std::size_t script);

// Moves each preposed vowel sign before the consonant cluster it follows
// (writing), or after the cluster it precedes (reading).
std::string WritePreposedVowels(std::string_view text, const PreposedVowels& rule);
std::string ReadPreposedVowels(std::string_view text, const PreposedVowels& rule);

}  // namespace veltrana
