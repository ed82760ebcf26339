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

#include "RoutineKit.h"
#include "ScriptTables.h"
#include "Sys.h"

namespace veltrana {

// The maps of one script, built once for any number of texts.
class ScriptConverter {
 public:
  explicit ScriptConverter(std::size_t script);

  // Devanagari into the script: normalised with the Devanagari map,
  // translated, joined with the script's join map, preposed vowels placed
  // before their cluster.
  std::string ToScript(Sys& oSys, std::string_view text, bool lCopy) const;
  // The script into Devanagari: normalised with the script's map, preposed
  // vowels placed after their cluster, translated.
  std::string ToDevanagari(Sys& oSys, std::string_view text, bool lCopy) const;

 private:
  RewriteMap forward_;
  RewriteMap back_;
  RewriteMap devanagariNorm_;
  RewriteMap scriptNorm_;
  RewriteMap join_;
  std::optional<PreposedVowels> preposed_;
};

// One text converted with a converter made for it.
std::string DevanagariToScript(Sys& oSys, std::string_view text, std::size_t script, bool lCopy);

std::string ScriptToDevanagari(Sys& oSys, std::string_view text, std::size_t script, bool lCopy);

// The text of a run of a script scheme: cInBuff as UTF-8, its mark dropped
// and invalid sequences replaced. From here on the input counts as UTF-8
// text (nInType), and the output is UTF-8 text in the font cOutFont.
std::string ScriptRunText(const RoutineRun& run, std::string_view cOutFont);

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
