// Letter-by-letter conversion between Unicode Devanagari and the fifteen
// other Unicode scripts of the script tables, over UTF-8 text.
//
// Both directions translate line by line through hash translation: every
// line of the result ends with LF, blank lines at the end are dropped. A
// character without counterpart is reported to the error report of oSys
// (untransformable; a character no key starts with is invalid) and leaves
// the error mark "?" in its place, or is copied as it stands with lCopy.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "CharacterMatch.h"
#include "RoutineKit.h"
#include "ScriptTables.h"
#include "Sys.h"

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
// is written out: to the output drain of oSys (bOutDrain) as it grows, when
// there is one, and only its rest is returned: that is the scan. The rules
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
  std::string ToScript(Sys& oSys, std::string_view text, bool lCopy, CoreShape shape = CoreShape::kScan) const;
  // The script into Devanagari: normalised with the script's map, preposed
  // vowels placed after their cluster, translated. std::logic_error where
  // the converter was not built that way.
  std::string ToDevanagari(Sys& oSys, std::string_view text, bool lCopy, CoreShape shape = CoreShape::kScan) const;

 private:
  std::string ToScriptWithRules(Sys& oSys, std::string_view text, bool lCopy) const;
  std::string ToDevanagariWithRules(Sys& oSys, std::string_view text, bool lCopy) const;
  std::string TranslateByLines(Sys& oSys, std::string_view text, bool lCopy, const RewritePass& norm,
                               const RewriteMap& map, const RewritePass* join) const;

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
};

// One text converted with a converter made for it.
std::string DevanagariToScript(Sys& oSys, std::string_view text, std::size_t script, bool lCopy);

std::string ScriptToDevanagari(Sys& oSys, std::string_view text, std::size_t script, bool lCopy);

// The text of a run of a script scheme: cInBuff as UTF-8, its mark dropped
// and invalid sequences replaced. From here on the input counts as UTF-8
// text (nInType), and the output is UTF-8 text in the font cOutFont. When
// cInBuff is standard UTF-8 already, the text is a view into it; otherwise
// it is converted into `converted`.
std::string_view ScriptRunText(const RoutineRun& run, std::string_view cOutFont,
                               std::string& converted);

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
