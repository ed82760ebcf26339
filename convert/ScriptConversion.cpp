#include "ScriptConversion.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "HashTranslation.h"
#include "TessaronArray.h"
#include "TessaronU8.h"
#include "TessaronMemory.h"
#include "TextFiles.h"
#include "VeltranaBack.h"

namespace veltrana {

namespace {

// One character of a UTF-8 text: its code point and its bytes.
struct Character {
  CodePoint code;
  std::string_view bytes;
};

// The characters of `text` into `characters`, which is emptied first.
void SplitCharacters(std::string_view text, std::vector<Character>& characters) {
  characters.clear();
  for (int64_t pos = 1; pos <= static_cast<int64_t>(text.size());) {
    int64_t code = 0;
    const int64_t next = tessaron::U8INC(text, pos, 1, false, false, std::nullopt, &code);
    characters.push_back({static_cast<CodePoint>(code),
                          text.substr(static_cast<std::size_t>(pos - 1),
                                      static_cast<std::size_t>(next - pos))});
    pos = next;
  }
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

constexpr std::string_view kBlankBytes = " \t\r\n";

bool HasBlankByte(std::string_view text) {
  return text.find_first_of(kBlankBytes) != std::string_view::npos;
}

// True when no text key holds a blank, TAB, CR or LF: no match then crosses
// a line end, and a blank text is left as it stands. With `valuesToo`, also
// when every value holds something and no blank: a line is then blank after
// the rewriting exactly when it was before.
bool LeavesBlanks(const RewriteMap& map, bool valuesToo) {
  return std::ranges::none_of(map, [valuesToo](const auto& entry) {
    const auto* key = std::get_if<std::string>(&entry.first);
    const std::optional<std::string>& value = entry.second;
    return (key && HasBlankByte(*key)) ||
           (valuesToo && value && (value->empty() || HasBlankByte(*value)));
  });
}

// The offset of the first key of the matcher in the text; its size when
// there is none.
std::size_t FirstKey(std::string_view text, const CharacterMatch& match) {
  std::size_t p = match.NextStart(text, match.EarliestStart(text));
  while (p < text.size() && !match.Find(text, p)) p = match.NextStart(text, p + 1);
  return p;
}

// The script tables, built once for both directions' maps.
const std::vector<BaseScriptRow>& BaseRows() {
  static const std::vector<BaseScriptRow> rows = UNIBASESCRIPT();
  return rows;
}

const PerScriptList<std::vector<MultiScriptRow>>& MultiRows() {
  static const PerScriptList<std::vector<MultiScriptRow>> rows = UNIMULTISCRIPT();
  return rows;
}

}  // namespace

RewriteMap ForwardScriptMap(std::size_t script) {
  RewriteMap map;
  for (const BaseScriptRow& row : BaseRows()) {
    const ScriptCell& cell = row.Cell(script);
    if (cell.type != CellType::kBack) map.set(row.devanagari, cell.text);
  }
  for (const MultiScriptRow& row : MultiRows()[script]) {
    if (ReadsForward(row.type)) map.set(*row.devanagari, row.script);
  }
  return map;
}

RewriteMap BackScriptMap(std::size_t script) {
  RewriteMap map;
  for (const BaseScriptRow& row : BaseRows()) {
    const ScriptCell& cell = row.Cell(script);
    if (ReadsBack(cell.type)) map.set(*cell.text, row.devanagari);
  }
  for (const MultiScriptRow& row : MultiRows()[script]) {
    if (row.type != CellType::kForward) map.set(row.script, row.devanagari);
  }
  return map;
}

namespace {

// Buffers that the reordering of preposed vowels reuses from line to line.
struct PreposedScratch {
  std::vector<Character> characters;
  std::string result;
};

std::string_view WritePreposed(std::string_view text, const PreposedVowels& rule, PreposedScratch& scratch) {
  std::string& result = scratch.result;
  result.clear();
  constexpr std::size_t kNoCluster = std::string::npos;
  std::size_t clusterStart = kNoCluster;  // in result, while a cluster has just been written
  SplitCharacters(text, scratch.characters);
  const std::vector<Character>& characters = scratch.characters;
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

std::string_view ReadPreposed(std::string_view text, const PreposedVowels& rule, PreposedScratch& scratch) {
  std::string& result = scratch.result;
  result.clear();
  SplitCharacters(text, scratch.characters);
  const std::vector<Character>& characters = scratch.characters;
  for (std::size_t i = 0; i < characters.size();) {
    const Character& character = characters[i++];
    const std::size_t cluster =
        IsPreposed(rule, character.code) ? ClusterLength(rule, characters, i) : 0;
    for (std::size_t end = i + cluster; i < end; ++i) result += characters[i].bytes;
    result += character.bytes;
  }
  return result;
}

}  // namespace

std::string WritePreposedVowels(std::string_view text, const PreposedVowels& rule) {
  PreposedScratch scratch;
  return std::string(WritePreposed(text, rule, scratch));
}

std::string ReadPreposedVowels(std::string_view text, const PreposedVowels& rule) {
  PreposedScratch scratch;
  return std::string(ReadPreposed(text, rule, scratch));
}

ScriptConverter::ScriptConverter(std::size_t script)
    : ScriptConverter(script, UNINORMSCRIPT()) {}

ScriptConverter::ScriptConverter(std::size_t script, PerScriptList<RewriteMap> norm)
    : forward_(ForwardScriptMap(script)),
      back_(BackScriptMap(script)),
      devanagariNorm_(std::move(norm[kDevanagari])),
      scriptNorm_(std::move(norm[script])),
      join_(std::move(UNIJOINSCRIPT()[script])),
      preposed_(PreposedVowelsOf(script)),
      toScriptByLines_(!forward_.empty() && LeavesBlanks(devanagariNorm_.map, true) &&
                       LeavesBlanks(join_.map, false)),
      toDevanagariByLines_(!back_.empty() && LeavesBlanks(scriptNorm_.map, true)) {}

// Each line HASHTRANEXUNI would translate, normalised on its own, translated
// and joined, then followed by LF; preposed vowels are placed line by line,
// after the normalisation on reading and after the join on writing. With
// maps that leave line ends and blanks alone, the normalised text has the
// same lines, blank at the same places, and no match of the join map and no
// consonant cluster crosses a line end.
std::string ScriptConverter::TranslateByLines(Sys& oSys, std::string_view text, bool lCopy,
                                              const Pass& norm, const RewriteMap& map,
                                              const Pass* join) const {
  if (IsBlankText(text)) return std::string(text);
  tessaron::ChunkedText out(text.size() + text.size() / 8 + 16);
  out.DrainTo(OutputDrain(oSys));
  UnicodeLineTranslation translation(oSys, map, lCopy);
  std::string normalised;
  std::string translated;
  std::string joined;
  PreposedScratch preposed;
  const bool writing = join != nullptr;  // only the writing direction has a join pass
  if (join && join->map.empty()) join = nullptr;
  ForEachLineToTranslate(text, [&](std::string_view line) {
    std::string_view source = Rewritten(line, norm, normalised);
    if (preposed_ && !writing) source = ReadPreposed(source, *preposed_, preposed);
    translated.clear();
    translation.Translate(source, translated);
    std::string_view result = join ? Rewritten(translated, *join, joined) : std::string_view(translated);
    if (preposed_ && writing) result = WritePreposed(result, *preposed_, preposed);
    out.Append(result);
    out.Put('\n');
  });
  return out.Take();
}

std::string_view ScriptConverter::Rewritten(std::string_view line, const Pass& pass, std::string& buffer) {
  const std::size_t first = FirstKey(line, pass.match);
  if (first == line.size()) return line;
  buffer.assign(line.substr(0, first));
  HashTranAppend(line.substr(first), pass.map, pass.match, buffer);
  return buffer;
}

std::string ScriptConverter::ToScript(Sys& oSys, std::string_view text, bool lCopy) const {
  if (!toScriptByLines_) return ToScriptStepwise(oSys, text, lCopy);
  return TranslateByLines(oSys, text, lCopy, devanagariNorm_, forward_, &join_);
}

std::string ScriptConverter::ToDevanagari(Sys& oSys, std::string_view text, bool lCopy) const {
  if (!toDevanagariByLines_) return ToDevanagariStepwise(oSys, text, lCopy);
  return TranslateByLines(oSys, text, lCopy, scriptNorm_, back_, nullptr);
}

std::string ScriptConverter::ToScriptStepwise(Sys& oSys, std::string_view text, bool lCopy) const {
  const std::string normalised = HASHTRAN(text, devanagariNorm_.map);
  const std::string joined =
      HASHTRAN(HASHTRANEXUNI(oSys, normalised, forward_, lCopy), join_.map);
  return preposed_ ? WritePreposedVowels(joined, *preposed_) : joined;
}

std::string ScriptConverter::ToDevanagariStepwise(Sys& oSys, std::string_view text,
                                                  bool lCopy) const {
  std::string normalised = HASHTRAN(text, scriptNorm_.map);
  if (preposed_) normalised = ReadPreposedVowels(normalised, *preposed_);
  return HASHTRANEXUNI(oSys, normalised, back_, lCopy);
}

std::string_view ScriptRunText(const RoutineRun& run, std::string_view cOutFont,
                               std::string& converted) {
  Sys& s = run.sys();
  const int type = UNICODETYPETOUNITYPE(s.nInType);
  std::string_view text = s.cInBuff;
  if (type == tessaron::UNI_UTF8 && text.starts_with(tessaron::U8BOM())) {
    text.remove_prefix(tessaron::U8BOM().size());
  }
  // The console found the whole of cInBuff standard already; the window
  // leaves that to be found here.
  const bool standard =
      type == tessaron::UNI_UTF8 && (s.lInStandardUtf8 || tessaron::StandardPrefixLength(text) == text.size());
  if (!standard) {
    converted = tessaron::UNITOU8(s.cInBuff, type, true, nullptr, true);
    text = converted;
  }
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
