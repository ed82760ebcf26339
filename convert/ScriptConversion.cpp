#include "ScriptConversion.h"

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "HashTranslation.h"
#include "TessaronArray.h"
#include "TessaronU8.h"
#include "TextFiles.h"

namespace veltrana {

namespace {

// One character of a UTF-8 text: its code point and its bytes.
struct Character {
  CodePoint code;
  std::string_view bytes;
};

std::vector<Character> Characters(std::string_view text) {
  std::vector<Character> characters;
  for (int64_t pos = 1; pos <= static_cast<int64_t>(text.size());) {
    int64_t code = 0;
    const int64_t next = tessaron::U8INC(text, pos, 1, false, false, std::nullopt, &code);
    characters.push_back({static_cast<CodePoint>(code),
                          text.substr(static_cast<std::size_t>(pos - 1),
                                      static_cast<std::size_t>(next - pos))});
    pos = next;
  }
  return characters;
}

bool IsConsonant(const PreposedVowels& rule, CodePoint code) {
  return code >= rule.consonants.first && code <= rule.consonants.last;
}

bool IsPreposed(const PreposedVowels& rule, CodePoint code) { return InRanges(code, rule.vowels); }

// The number of characters from `first` that make one consonant cluster:
// a consonant, then joiner and consonant pairs; 0 when none starts there.
std::size_t ClusterLength(const PreposedVowels& rule, const std::vector<Character>& text,
                          std::size_t first) {
  if (first >= text.size() || !IsConsonant(rule, text[first].code)) return 0;
  std::size_t end = first + 1;
  while (end + 1 < text.size() && text[end].code == rule.joiner &&
         IsConsonant(rule, text[end + 1].code)) {
    end += 2;
  }
  return end - first;
}

}  // namespace

RewriteMap ForwardScriptMap(std::size_t script) {
  RewriteMap map;
  for (const BaseScriptRow& row : UNIBASESCRIPT()) {
    const ScriptCell& cell = row.Cell(script);
    if (cell.type != CellType::kBack) map.set(row.devanagari, cell.text);
  }
  const auto multi = UNIMULTISCRIPT();
  for (const MultiScriptRow& row : multi[script]) {
    if (ReadsForward(row.type)) map.set(*row.devanagari, row.script);
  }
  return map;
}

RewriteMap BackScriptMap(std::size_t script) {
  RewriteMap map;
  for (const BaseScriptRow& row : UNIBASESCRIPT()) {
    const ScriptCell& cell = row.Cell(script);
    if (ReadsBack(cell.type)) map.set(*cell.text, row.devanagari);
  }
  const auto multi = UNIMULTISCRIPT();
  for (const MultiScriptRow& row : multi[script]) {
    if (row.type != CellType::kForward) map.set(row.script, row.devanagari);
  }
  return map;
}

std::string WritePreposedVowels(std::string_view text, const PreposedVowels& rule) {
  std::string result;
  result.reserve(text.size());
  constexpr std::size_t kNoCluster = std::string::npos;
  std::size_t clusterStart = kNoCluster;  // in result, while a cluster has just been written
  const std::vector<Character> characters = Characters(text);
  for (std::size_t i = 0; i < characters.size();) {
    const std::size_t cluster = ClusterLength(rule, characters, i);
    if (cluster > 0) {
      clusterStart = result.size();
      for (std::size_t end = i + cluster; i < end; ++i) result += characters[i].bytes;
      continue;
    }
    const Character& character = characters[i++];
    if (clusterStart != kNoCluster && IsPreposed(rule, character.code)) {
      result.insert(clusterStart, character.bytes);
    } else {
      result += character.bytes;
    }
    clusterStart = kNoCluster;
  }
  return result;
}

std::string ReadPreposedVowels(std::string_view text, const PreposedVowels& rule) {
  std::string result;
  result.reserve(text.size());
  const std::vector<Character> characters = Characters(text);
  for (std::size_t i = 0; i < characters.size();) {
    const Character& character = characters[i++];
    const std::size_t cluster =
        IsPreposed(rule, character.code) ? ClusterLength(rule, characters, i) : 0;
    for (std::size_t end = i + cluster; i < end; ++i) result += characters[i].bytes;
    result += character.bytes;
  }
  return result;
}

ScriptConverter::ScriptConverter(std::size_t script)
    : forward_(ForwardScriptMap(script)),
      back_(BackScriptMap(script)),
      preposed_(PreposedVowelsOf(script)) {
  PerScriptList<RewriteMap> norm = UNINORMSCRIPT();
  devanagariNorm_ = std::move(norm[kDevanagari]);
  scriptNorm_ = std::move(norm[script]);
  join_ = std::move(UNIJOINSCRIPT()[script]);
}

std::string ScriptConverter::ToScript(Sys& oSys, std::string_view text, bool lCopy) const {
  const std::string normalised = HASHTRAN(text, devanagariNorm_);
  const std::string joined = HASHTRAN(HASHTRANEXUNI(oSys, normalised, forward_, lCopy), join_);
  return preposed_ ? WritePreposedVowels(joined, *preposed_) : joined;
}

std::string ScriptConverter::ToDevanagari(Sys& oSys, std::string_view text, bool lCopy) const {
  std::string normalised = HASHTRAN(text, scriptNorm_);
  if (preposed_) normalised = ReadPreposedVowels(normalised, *preposed_);
  return HASHTRANEXUNI(oSys, normalised, back_, lCopy);
}

std::string ScriptRunText(const RoutineRun& run, std::string_view cOutFont) {
  Sys& s = run.sys();
  std::string text = tessaron::UNITOU8(s.cInBuff, UNICODETYPETOUNITYPE(s.nInType), true, nullptr, true);
  s.nInType = FILE_UTF8;
  run.SetOutput(FILE_UTF8, true, cOutFont);
  return text;
}

std::string DevanagariToScript(Sys& oSys, std::string_view text, std::size_t script, bool lCopy) {
  return ScriptConverter(script).ToScript(oSys, text, lCopy);
}

std::string ScriptToDevanagari(Sys& oSys, std::string_view text, std::size_t script, bool lCopy) {
  return ScriptConverter(script).ToDevanagari(oSys, text, lCopy);
}

}  // namespace veltrana
