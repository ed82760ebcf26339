#include "HashTranslation.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "CharacterMatch.h"
#include "LongestMatch.h"
#include "TessaronU8.h"
#include "VeltranaBack.h"

namespace veltrana {

namespace {

bool NothingToDo(std::string_view text, const RewriteMap& map) { return map.empty() || IsBlankText(text); }

// Bytes of the character at `offset`, as the error report's stepper counts
// them.
std::size_t CharacterLength(std::string_view text, std::size_t offset) {
  if (static_cast<uint8_t>(text[offset]) < 0x80) return 1;
  const int64_t next = tessaron::U8INC(text, static_cast<int64_t>(offset) + 1);
  return std::clamp<std::size_t>(static_cast<std::size_t>(next - 1) - offset, 1, text.size() - offset);
}

// Characters in a key made of whole UTF-8 characters: its lead bytes.
int64_t CharacterCount(std::string_view key) {
  return std::count_if(key.begin(), key.end(), [](char byte) { return (static_cast<uint8_t>(byte) & 0xC0) != 0x80; });
}

// A bad piece: copied with the copy flag, else handed to `report`.
template <class ReportFn>
void PutBad(std::string& out, std::string_view piece, bool invalid, bool copy, ReportFn report) {
  if (copy) {
    out += piece;
  } else {
    report(piece, invalid);
  }
}

// A hit: its value, or its piece as a bad one (untransformable).
template <class ReportFn>
void PutHit(std::string& out, std::string_view piece, const std::optional<std::string>& value, bool copy,
            ReportFn report) {
  if (value) {
    out += *value;
  } else {
    PutBad(out, piece, false, copy, report);
  }
}

}  // namespace

void HashTranAppend(std::string_view text, const RewriteMap& map, const CharacterMatch& match, std::string& out) {
  std::size_t unmatched = 0;  // start of the bytes passed over since the last hit
  for (std::size_t p = match.NextStart(text, 0); p < text.size(); p = match.NextStart(text, p)) {
    const CharacterMatch::Hit hit = match.Find(text, p);
    if (!hit) {
      ++p;
      continue;
    }
    out.append(text.substr(unmatched, p - unmatched));
    const std::optional<std::string>& value = map.valueAt(hit.position);
    out.append(value ? std::string_view(*value) : text.substr(p, hit.length));
    p += hit.length;
    unmatched = p;
  }
  out.append(text.substr(unmatched));
}

std::string HASHTRAN(std::string_view text, const RewriteMap& map) {
  if (NothingToDo(text, map)) return std::string(text);
  std::string result;
  result.reserve(text.size());
  HashTranAppend(text, map, CharacterMatch(map), result);
  return result;
}

LineTranslationTables::LineTranslationTables(const RewriteMap& map) : match_(map) {
  keys_.reserve(map.size());
  for (const auto& [key, value] : map) {
    const auto* text = std::get_if<std::string>(&key);
    const std::string_view bytes = value ? std::string_view(*value) : std::string_view();
    keys_.push_back({static_cast<uint32_t>(values_.size()), static_cast<uint32_t>(bytes.size()), value.has_value(),
                     text ? CharacterCount(*text) : 0});
    values_ += bytes;
    // Only text keys match; a value longer than its key widens the line.
    if (text && !text->empty()) widening_ = std::max(widening_, (bytes.size() + text->size() - 1) / text->size());
  }
  values_.append(kShortValue, '\0');
  AddSteps();
}

namespace {

// The pair of bytes that names the page of a character.
std::size_t PairOf(std::string_view character) {
  return static_cast<std::size_t>(static_cast<uint8_t>(character[0])) << 8 |
         (character.size() > 1 ? static_cast<uint8_t>(character[1]) : 0);
}

}  // namespace

// A character translates on its own where it decides a key that is one
// whole character (so the character itself) with a short value. An LF ends
// a line, which the caller ends.
//
// A character that decides a whole key without value is bad on its own, and
// so is an ASCII character that starts no key.
void LineTranslationTables::AddSteps() {
  steps_.resize(kStepPage);                                   // the stop page
  stepPageOf_ = ZeroedArray<uint16_t>(std::size_t{1} << 16);  // every pair names kStopPage
  match_.ForEachDecided([&](std::string_view character, CharacterMatch::Hit hit) {
    if (!hit || hit.length != character.size()) return;
    const KeyTranslation& key = keys_[hit.position];
    if (key.bytes > kShortValue || CharacterLength(character, 0) != character.size()) return;
    const auto keyBytes = static_cast<uint8_t>(character.size());
    const Step step = key.known ? Step{key.offset, static_cast<uint8_t>(key.bytes), keyBytes, StepKind::kPlain}
                                : Step{0, 0, keyBytes, StepKind::kBad, false};
    AddPage(character);
    for (Step& slot : StepsOf(character)) slot = step;
  });
  AddInvalidAscii();
  Stop("\n");
}

// All alike, they share one page.
void LineTranslationTables::AddInvalidAscii() {
  const auto page = static_cast<uint16_t>(steps_.size() / kStepPage);
  steps_.resize(steps_.size() + kStepPage, Step{0, 0, 1, StepKind::kBad, true});
  for (int code = 0; code < 0x80; ++code) {
    const char byte = static_cast<char>(code);
    const std::string_view character(&byte, 1);
    if (match_.NextStart(character, 0) != 0 && StepsOf(character).empty()) {
      std::fill_n(stepPageOf_.begin() + static_cast<std::ptrdiff_t>(PairOf(character)), kStepPage, page);
    }
  }
}

uint16_t LineTranslationTables::AddPage(std::string_view character) {
  uint16_t& named = stepPageOf_[PairOf(character)];
  if (named != kStopPage) return named;
  const auto page = static_cast<uint16_t>(steps_.size() / kStepPage);
  steps_.resize(steps_.size() + kStepPage);
  if (character.size() == 1) {
    std::fill_n(stepPageOf_.begin() + static_cast<std::ptrdiff_t>(PairOf(character)), kStepPage, page);
  } else {
    named = page;
  }
  return page;
}

std::span<LineTranslationTables::Step> LineTranslationTables::StepsOf(std::string_view character) {
  const uint16_t page = stepPageOf_[PairOf(character)];
  if (page == kStopPage || character.size() > 3) return {};
  const std::span<Step> steps(&steps_[page * kStepPage], kStepPage);
  return character.size() < 3 ? steps : steps.subspan(static_cast<uint8_t>(character[2]), 1);
}

void LineTranslationTables::Watch(std::string_view character, std::string_view rest) {
  Mark(character, StepKind::kWatched);
  if (rest.size() < 3) {
    restsKnown_ = false;
  } else {
    restPairs_.set(PairAt(rest.data() + 1));
  }
}

void LineTranslationTables::Mark(std::string_view character, StepKind kind) {
  for (Step& step : StepsOf(character)) {
    if (step.kind != StepKind::kStop) step.kind = step.kind == StepKind::kBad ? StepKind::kStop : kind;
  }
}

char* LineTranslationTables::PutValue(char* at, const KeyTranslation& key) const {
  const char* value = values_.data() + key.offset;
  if (key.bytes <= kShortValue) [[likely]] {
    std::memcpy(at, value, kShortValue);
  } else {
    std::memcpy(at, value, key.bytes);
  }
  return at + key.bytes;
}

int64_t UnicodeLineTranslation::LineColumns::At(std::string_view line, int64_t lineNumber, std::size_t p) {
  if (line.data() != line_ || lineNumber != lineNumber_ || p < offset_) *this = {line.data(), lineNumber};
  column_ += CharacterCount(line.substr(offset_, p - offset_));
  offset_ = p;
  return column_;
}

std::size_t UnicodeLineTranslation::PutBad(std::string_view line, std::size_t p, int64_t lineNumber, char*& at) {
  const LineTranslationTables::Step& step = tables_.StepAt(line.data() + p);
  const std::string_view piece = line.substr(p, step.keyBytes);
  at = PutBadPiece(
      at, line, piece, lineNumber, [&] { return columns_.At(line, lineNumber, p); }, step.invalid);
  return p + piece.size();
}

template <class ColumnFn>
char* UnicodeLineTranslation::PutBadPiece(char* at, std::string_view line, std::string_view piece, int64_t lineNumber,
                                          ColumnFn column, bool invalid) {
  std::string_view left = piece;
  if (!copy_) {
    const int64_t position = reporter_.ReadsPlaces() ? column() : 1;
    left = reporter_.Report({piece, lineNumber, 1, position, invalid, line});
  }
  std::memcpy(at, left.data(), left.size());
  return at + left.size();
}

void UnicodeLineTranslation::Translate(std::string_view line, WriteRoom& room, char*& at) {
  TranslateRest(line, 0, ++lineNumber_, room, at);
}

// The translation is written straight into room made for the rest of the
// line, grown where values longer than their keys need more (so that a long
// line takes no room for the most it could widen to). What a bad piece
// leaves is never longer than the piece.
void UnicodeLineTranslation::TranslateRest(std::string_view line, std::size_t from, int64_t lineNumber, WriteRoom& room,
                                           char*& at) {
  int64_t c = 1 + CharacterCount(line.substr(0, from));
  std::size_t p = from;
  // Room for a value of `bytes` with the rest of the line after it, as a
  // bad piece, which leaves no more than its bytes, counts on.
  auto makeRoom = [&](std::size_t bytes) {
    at = room.After(at, bytes + (line.size() - p) + LineTranslationTables::kShortValue);
  };
  makeRoom(0);
  auto put = [&](std::string_view piece, bool invalid) {
    at = PutBadPiece(
        at, line, piece, lineNumber, [c] { return c; }, invalid);
  };
  while (p < line.size()) {
    const CharacterMatch::Hit hit = tables_.match_.Find(line, p);
    if (hit) {
      const LineTranslationTables::KeyTranslation& key = tables_.keys_[hit.position];
      if (key.known) {
        makeRoom(key.bytes);
        at = tables_.PutValue(at, key);
      } else {
        put(line.substr(p, hit.length), false);
      }
      c += key.characters;
      p += hit.length;
    } else {
      const std::size_t length = CharacterLength(line, p);
      put(line.substr(p, length), true);
      ++c;
      p += length;
    }
  }
}

std::string HASHTRANEXUNI(std::string_view text, const RewriteMap& map, bool lCopy, BadCharacterReporter& reporter) {
  if (NothingToDo(text, map)) return std::string(text);
  const LineTranslationTables tables(map);
  UnicodeLineTranslation translation(tables, lCopy, reporter);
  WriteRoom room;
  char* at = room.After(room.Data(), text.size() + text.size() / 4);
  ForEachLineToTranslate(text, [&](std::string_view line) {
    translation.Translate(line, room, at);
    at = room.After(at, 1);
    *at++ = '\n';
  });
  return std::string(room.Data(), room.Used(at));
}

std::string HASHTRANEXBYTE(std::string_view text, const RewriteMap& map, bool lCopy, BadCharacterReporter& reporter) {
  if (NothingToDo(text, map)) return std::string(text);
  const LongestMatch match(map);
  std::string result;
  result.reserve(text.size());
  int64_t line = 1;
  int64_t lineStart = 1;
  bool afterCr = false;
  std::size_t p = 0;
  auto report = [&](std::string_view piece, bool invalid) {
    result += reporter.Report({piece, line, lineStart, static_cast<int64_t>(p) + 1, invalid});
  };
  while (p < text.size()) {
    const LongestMatch::Hit hit = match.Find(text, p);
    if (!hit) {
      PutBad(result, text.substr(p, 1), true, lCopy, report);
      ++p;
      continue;
    }
    const std::string_view piece = text.substr(p, hit.length);
    PutHit(result, piece, map.valueAt(hit.position), lCopy, report);
    p += hit.length;
    if (piece == "\r" || piece == "\n" || piece == "\f") {
      if (!(piece == "\n" && afterCr)) ++line;
      lineStart = static_cast<int64_t>(p) + 1;
    }
    afterCr = piece == "\r";
  }
  return result;
}

}  // namespace veltrana
