#include "ScriptConversion.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

#include "CompiledOnce.h"
#include "HashTranslation.h"
#include "TessaronArray.h"
#include "TessaronMemory.h"
#include "TessaronU8.h"
#include "TextFiles.h"
#include "VeltranaBack.h"

namespace veltrana {

namespace {

// One character of a UTF-8 text: its code point and its bytes.
struct Character {
  CodePoint code;
  std::string_view bytes;
};

// The character of `text` that starts at byte `at` (before its end).
Character CharacterAt(std::string_view text, std::size_t at) {
  int64_t code = 0;
  const auto pos = static_cast<int64_t>(at) + 1;
  const int64_t next = tessaron::U8INC(text, pos, 1, false, false, std::nullopt, &code);
  return {static_cast<CodePoint>(code), text.substr(at, static_cast<std::size_t>(next - pos))};
}

bool IsConsonant(const PreposedVowels& rule, CodePoint code) {
  return code >= rule.consonants.first && code <= rule.consonants.last;
}

bool IsPreposed(const PreposedVowels& rule, CodePoint code) { return InRanges(code, rule.vowels); }

// The bytes from `first` that make one consonant cluster: a consonant,
// then joiner and consonant pairs; 0 when none starts there.
std::size_t ClusterBytes(const PreposedVowels& rule, std::string_view text, std::size_t first) {
  if (first >= text.size() || !IsConsonant(rule, CharacterAt(text, first).code)) return 0;
  std::size_t end = first + CharacterAt(text, first).bytes.size();
  while (end < text.size()) {
    const Character joiner = CharacterAt(text, end);
    const std::size_t next = end + joiner.bytes.size();
    if (joiner.code != rule.joiner || next >= text.size() || !IsConsonant(rule, CharacterAt(text, next).code)) break;
    end = next + CharacterAt(text, next).bytes.size();
  }
  return end - first;
}

constexpr std::string_view kBlankBytes = " \t\r\n";

bool HasBlankByte(std::string_view text) { return text.find_first_of(kBlankBytes) != std::string_view::npos; }

// True when no text key holds a blank, TAB, CR or LF: no match then crosses
// a line end, and a blank text is left as it stands. With `valuesToo`, also
// when every value holds something and no blank: a line is then blank after
// the rewriting exactly when it was before.
bool LeavesBlanks(const RewriteMap& map, bool valuesToo) {
  return std::ranges::none_of(map, [valuesToo](const auto& entry) {
    const auto* key = std::get_if<std::string>(&entry.first);
    const std::optional<std::string>& value = entry.second;
    return (key && HasBlankByte(*key)) || (valuesToo && value && (value->empty() || HasBlankByte(*value)));
  });
}

// The offset of the first key of the matcher in the text from `from` on;
// the text's size when there is none.
std::size_t FirstKey(std::string_view text, const CharacterMatch& match, std::size_t from) {
  std::size_t p = match.NextStart(text, from + match.EarliestStart(text.substr(from)));
  while (p < text.size() && !match.Find(text, p)) p = match.NextStart(text, p + 1);
  return p;
}

// The first character of `key`: nothing where the key does not start with
// a whole standard UTF-8 character.
std::optional<std::string_view> FirstCharacter(std::string_view key) {
  if (tessaron::StandardPrefixLength(key) == 0) return std::nullopt;
  const auto lead = static_cast<uint8_t>(key.front());
  return key.substr(0, lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4);
}

bool KeysStartWithCharacters(const RewriteMap& map) {
  return std::ranges::all_of(map, [](const auto& entry) {
    const auto* key = std::get_if<std::string>(&entry.first);
    return key == nullptr || key->empty() || FirstCharacter(*key);
  });
}

// Lines are translated in blocks of whole lines of about this many bytes.
constexpr std::size_t kBlockBytes = std::size_t{1} << 16;

// Calls fn(block) for the lines of `lines` in blocks of whole lines, each
// block without the LF that ends its last line.
template <class BlockFn>
void ForEachBlockOfLines(std::string_view lines, BlockFn fn) {
  for (std::size_t start = 0;;) {
    const std::size_t end = lines.size() - start <= kBlockBytes
                                ? lines.size()
                                : std::min(lines.find('\n', start + kBlockBytes), lines.size());
    fn(lines.substr(start, end - start));
    if (end == lines.size()) return;
    start = end + 1;
  }
}

std::optional<std::string> OwnText(std::optional<std::string_view> text) {
  return text ? std::optional<std::string>(*text) : std::nullopt;
}

}  // namespace

RewriteMap ForwardScriptMap(std::size_t script) {
  RewriteMap map;
  map.reserve(kBaseScriptRows);
  ForEachBaseRow(script, [&map](const ScriptRowText& row) {
    if (row.type != CellType::kBack) map.set(std::string(*row.devanagari), OwnText(row.script));
  });
  ForEachMultiRow(script, [&map](const ScriptRowText& row) {
    if (ReadsForward(row.type)) map.set(std::string(*row.devanagari), OwnText(row.script));
  });
  return map;
}

RewriteMap BackScriptMap(std::size_t script) {
  RewriteMap map;
  map.reserve(kBaseScriptRows);
  ForEachBaseRow(script, [&map](const ScriptRowText& row) {
    if (ReadsBack(row.type)) map.set(std::string(*row.script), OwnText(row.devanagari));
  });
  ForEachMultiRow(script, [&map](const ScriptRowText& row) {
    if (row.type != CellType::kForward) map.set(std::string(*row.script), OwnText(row.devanagari));
  });
  return map;
}

namespace {

// The buffer that the reordering of preposed vowels reuses from line to
// line.
struct PreposedScratch {
  std::string result;
};

// True when `text` holds a preposed vowel: a text without one is left as it
// stands both ways, and need not be copied.
bool HoldsPreposed(std::string_view text, const PreposedVowels& rule) {
  for (std::size_t at = 0; at < text.size();) {
    const Character character = CharacterAt(text, at);
    if (IsPreposed(rule, character.code)) return true;
    at += character.bytes.size();
  }
  return false;
}

std::string_view WritePreposed(std::string_view text, const PreposedVowels& rule, PreposedScratch& scratch) {
  if (!HoldsPreposed(text, rule)) return text;
  std::string& result = scratch.result;
  result.clear();
  constexpr std::size_t kNoCluster = std::string::npos;
  std::size_t clusterStart = kNoCluster;  // in result, while a cluster has just been written
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t cluster = ClusterBytes(rule, text, at);
    if (cluster > 0) {
      clusterStart = result.size();
      result += text.substr(at, cluster);
      at += cluster;
      continue;
    }
    const Character character = CharacterAt(text, at);
    at += character.bytes.size();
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
  if (!HoldsPreposed(text, rule)) return text;
  std::string& result = scratch.result;
  result.clear();
  for (std::size_t at = 0; at < text.size();) {
    const Character character = CharacterAt(text, at);
    at += character.bytes.size();
    const std::size_t cluster = IsPreposed(rule, character.code) ? ClusterBytes(rule, text, at) : 0;
    result += text.substr(at, cluster);
    at += cluster;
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

namespace {

// The text rewritten by the pass, where no key of the pass starts before
// `from`: the text itself where none starts at all, else its rewriting,
// held in `buffer`.
std::string_view Rewritten(std::string_view text, const RewritePass& pass, std::string& buffer, std::size_t from = 0) {
  const std::size_t first = FirstKey(text, pass.match, from);
  if (first == text.size()) return text;
  buffer.assign(text.substr(0, first));
  HashTranAppend(text.substr(first), pass.map, pass.match, buffer);
  return buffer;
}

// The lines of a text, block by block, each normalised, its preposed vowels
// placed where they are read, translated and followed by LF. A line is
// translated character by character up to the first character that does
// not translate on its own, may start a normalisation key or is a preposed
// vowel; only from there on does it go through the passes, which leave what
// comes before that character as it stands.
// The translation tables of a map, made to stop the plain runs where a
// normalisation key may start or a preposed vowel is to be placed on
// reading.
LineTranslationTables LineTablesOf(const RewriteMap& map, const RewritePass& norm, const PreposedVowels* reading) {
  LineTranslationTables tables(map);
  for (const auto& entry : norm.map) {
    const auto* key = std::get_if<std::string>(&entry.first);
    if (const auto first = key ? FirstCharacter(*key) : std::nullopt) {
      tables.Watch(*first, std::string_view(*key).substr(first->size()));
    }
  }
  if (reading) {
    for (const CodePoint vowel : Expand(reading->vowels)) tables.Stop(ScriptText({vowel}));
  }
  return tables;
}

class BlockTranslation {
 public:
  // `tables`: LineTablesOf(map, norm, reading).
  BlockTranslation(const LineTranslationTables& tables, bool lCopy, BadCharacterReporter& reporter,
                   const RewritePass& norm, const PreposedVowels* reading)
      : translation_(tables, lCopy, reporter), norm_(norm), reading_(reading) {}

  // The translation of the lines of `block`, which lacks the LF of its last
  // line; valid until the next block.
  std::string_view Translate(std::string_view block) {
    at_ = room_.After(room_.Data(), translation_.tables().Room(block.size() + 1));
    for (std::size_t start = 0;;) {
      ++lineNumber_;
      std::size_t p = translation_.tables().TranslatePlain(block, start, at_, norm_.match);
      if (!EndsLine(block, p)) p = PassBadCharacters(block, start, p);
      if (!EndsLine(block, p)) {
        const std::size_t end = std::min(block.find('\n', p), block.size());
        TranslateRest(block.substr(start, end - start), p - start, block.size() - end);
        p = end;
      }
      *at_++ = '\n';
      if (p == block.size()) break;
      start = p + 1;
    }
    return {room_.Data(), static_cast<std::size_t>(at_ - room_.Data())};
  }

 private:
  static bool EndsLine(std::string_view block, std::size_t p) { return p == block.size() || block[p] == '\n'; }

  // Where the plain run of the line that starts at `start` of the block
  // stopped at `p` on a bad character, the bad characters are put there and
  // the plain run goes on after each: the passes would leave what comes
  // before the next normalisation key or vowel to place as it stands, and
  // the run stops there. Where a report reads the line, the passes must
  // leave the whole line as it stands (no normalisation key in the rest of
  // it, no vowels to place). Gives where it stopped for good.
  std::size_t PassBadCharacters(std::string_view block, std::size_t start, std::size_t p) {
    if (!translation_.tables().IsBadAt(block, p)) return p;
    const std::string_view line = block.substr(start, std::min(block.find('\n', p), block.size()) - start);
    if (translation_.ReportsLines() && (reading_ || FirstKey(line, norm_.match, p - start) != line.size())) {
      return p;
    }
    do {
      p = start + translation_.PutBad(line, p - start, lineNumber_, at_);
      p = translation_.tables().TranslatePlain(block, p, at_, norm_.match);
    } while (translation_.tables().IsBadAt(block, p));
    return p;
  }

  // The line from `from` on, through the passes; `after` bytes of the block
  // follow the line.
  void TranslateRest(std::string_view line, std::size_t from, std::size_t after) {
    std::string_view source = Rewritten(line, norm_, normalised_, from);
    if (reading_) source = ReadPreposed(source, *reading_, preposed_);
    translation_.TranslateRest(source, from, lineNumber_, room_, at_);
    at_ = room_.After(at_, translation_.tables().Room(after + 1));
  }

  UnicodeLineTranslation translation_;
  const RewritePass& norm_;
  const PreposedVowels* reading_;
  WriteRoom room_;
  char* at_ = nullptr;
  int64_t lineNumber_ = 0;
  std::string normalised_;
  PreposedScratch preposed_;
};

}  // namespace

ScriptConverter::ScriptConverter(std::size_t script, ScriptWays ways)
    : ways_(ways),
      forward_(ways != ScriptWays::kToDevanagari ? ForwardScriptMap(script) : RewriteMap()),
      back_(ways != ScriptWays::kToScript ? BackScriptMap(script) : RewriteMap()),
      devanagariNorm_(ways != ScriptWays::kToDevanagari ? UNINORMSCRIPT(kDevanagari) : RewriteMap()),
      scriptNorm_(ways != ScriptWays::kToScript ? UNINORMSCRIPT(script) : RewriteMap()),
      join_(ways != ScriptWays::kToDevanagari ? UNIJOINSCRIPT(script) : RewriteMap()),
      preposed_(PreposedVowelsOf(script)),
      toScriptByLines_(!forward_.empty() && LeavesBlanks(devanagariNorm_.map, true) &&
                       KeysStartWithCharacters(devanagariNorm_.map) && LeavesBlanks(join_.map, false)),
      toDevanagariByLines_(!back_.empty() && LeavesBlanks(scriptNorm_.map, true) &&
                           KeysStartWithCharacters(scriptNorm_.map)) {
  const PreposedVowels* reading = preposed_ ? &*preposed_ : nullptr;
  if (toScriptByLines_) toScriptLines_.emplace(LineTablesOf(forward_, devanagariNorm_, nullptr));
  if (toDevanagariByLines_) toDevanagariLines_.emplace(LineTablesOf(back_, scriptNorm_, reading));
}

// The lines HASHTRANEXUNI would translate, each normalised on its own,
// translated and joined, then followed by LF; preposed vowels are placed
// after the normalisation on reading and after the join on writing. With
// maps that leave line ends and blanks alone, the normalised text has the
// same lines, blank at the same places, and no match of the join map and no
// consonant cluster crosses a line end: the join and the placing on writing
// run over a block of lines at once.
std::string ScriptConverter::TranslateByLines(std::string_view text, bool lCopy, BadCharacterReporter& reporter,
                                              const tessaron::TextDrain* drain, const RewritePass& norm,
                                              const LineTranslationTables& tables, const RewritePass* join) const {
  if (IsBlankText(text)) return std::string(text);
  tessaron::ChunkedText out(text.size() + text.size() / 8 + 16);
  out.DrainTo(drain);
  const bool writing = join != nullptr;  // only the writing direction has a join pass
  if (join && join->map.empty()) join = nullptr;
  const PreposedVowels* placeAfter = preposed_ && writing ? &*preposed_ : nullptr;
  BlockTranslation translation(tables, lCopy, reporter, norm, preposed_ && !writing ? &*preposed_ : nullptr);
  std::string joined;
  PreposedScratch preposed;
  ForEachBlockOfLines(LinesToTranslate(text), [&](std::string_view block) {
    std::string_view result = translation.Translate(block);
    if (join) result = Rewritten(result, *join, joined);
    if (placeAfter) result = WritePreposed(result, *placeAfter, preposed);
    out.Append(result);
  });
  return out.Take();
}

void ScriptConverter::CheckBuiltFor(ScriptWays way) const {
  if (ways_ != ScriptWays::kBoth && ways_ != way)
    throw std::logic_error("a script converter used the way it was not built for");
}

std::string ScriptConverter::ToScript(std::string_view text, bool lCopy, BadCharacterReporter& reporter,
                                      const tessaron::TextDrain* drain, CoreShape shape) const {
  CheckBuiltFor(ScriptWays::kToScript);
  if (shape == CoreShape::kRules || !toScriptByLines_) return ToScriptWithRules(text, lCopy, reporter);
  return TranslateByLines(text, lCopy, reporter, drain, devanagariNorm_, *toScriptLines_, &join_);
}

std::string ScriptConverter::ToDevanagari(std::string_view text, bool lCopy, BadCharacterReporter& reporter,
                                          const tessaron::TextDrain* drain, CoreShape shape) const {
  CheckBuiltFor(ScriptWays::kToDevanagari);
  if (shape == CoreShape::kRules || !toDevanagariByLines_) return ToDevanagariWithRules(text, lCopy, reporter);
  return TranslateByLines(text, lCopy, reporter, drain, scriptNorm_, *toDevanagariLines_, nullptr);
}

std::string ScriptConverter::ToScriptWithRules(std::string_view text, bool lCopy,
                                               BadCharacterReporter& reporter) const {
  const std::string normalised = HASHTRAN(text, devanagariNorm_.map);
  const std::string joined = HASHTRAN(HASHTRANEXUNI(normalised, forward_, lCopy, reporter), join_.map);
  return preposed_ ? WritePreposedVowels(joined, *preposed_) : joined;
}

std::string ScriptConverter::ToDevanagariWithRules(std::string_view text, bool lCopy,
                                                   BadCharacterReporter& reporter) const {
  std::string normalised = HASHTRAN(text, scriptNorm_.map);
  if (preposed_) normalised = ReadPreposedVowels(normalised, *preposed_);
  return HASHTRANEXUNI(normalised, back_, lCopy, reporter);
}

std::string DevanagariToScript(std::string_view text, std::size_t script, bool lCopy, BadCharacterReporter& reporter,
                               const tessaron::TextDrain* drain) {
  const auto& converter =
      CompiledOnce<ScriptConverter>(script, [script] { return ScriptConverter(script, ScriptWays::kToScript); });
  return converter.ToScript(text, lCopy, reporter, drain);
}

std::string ScriptToDevanagari(std::string_view text, std::size_t script, bool lCopy, BadCharacterReporter& reporter,
                               const tessaron::TextDrain* drain) {
  const auto& converter =
      CompiledOnce<ScriptConverter>(script, [script] { return ScriptConverter(script, ScriptWays::kToDevanagari); });
  return converter.ToDevanagari(text, lCopy, reporter, drain);
}

}  // namespace veltrana
