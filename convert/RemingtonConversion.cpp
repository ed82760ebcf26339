#include "RemingtonConversion.h"

#include <algorithm>
#include <utility>
#include <variant>

#include "DevanagariCodes.h"
#include "TessaronU16.h"

namespace veltrana {
namespace {

constexpr CodePoint kShortI = 0x093F;
constexpr CodePoint kAnusvara = 0x0902;
constexpr CodePoint kRa = 0x0930;

bool IsConsonant(std::optional<CodePoint> code) {
  return code && ((*code >= 0x0915 && *code <= 0x0939) || (*code >= 0x0958 && *code <= 0x095F));
}

bool Is(const std::optional<RemStep>& step, int action) { return step && step->action == action; }

}  // namespace

// ---- Reading ----------------------------------------------------------------

RemingtonReader::RemingtonReader(RemReadTable table) : table_(std::move(table)), matcher_(table_) {
  singleByteKeys_.fill(-1);
  std::array<bool, 256> beginsLongerKey{};
  steps_.reserve(table_.size());
  for (const auto& [key, row] : table_) {
    const std::string& bytes = std::get<std::string>(key);
    if (bytes.size() == 1) singleByteKeys_[static_cast<uint8_t>(bytes[0])] = static_cast<int32_t>(steps_.size());
    if (bytes.size() > 1) beginsLongerKey[static_cast<uint8_t>(bytes[0])] = true;
    steps_.push_back({row.action, row.a.value_or(0), row.b.value_or(0), row.c.value_or(0)});
  }
  for (std::size_t byte = 0; byte < beginsLongerKey.size(); ++byte) {
    if (beginsLongerKey[byte]) singleByteKeys_[byte] = -1;
  }
}

void RemingtonReader::AddMark(std::string_view mark) {
  if (!mark.empty()) cluster_.Add(static_cast<uint8_t>(mark[0]));
}

std::string RemingtonReader::Convert(std::string_view input, CoreReporter& reporter) {
  // Most keys stand for one code point; ligature keys for up to five.
  tessaron::Utf16LeWriter output(3 * input.size());
  output.DrainTo(drain_);
  output_ = &output;
  LineTracker place;
  for (std::size_t offset = 0; offset < input.size();) {
    const LongestMatch::Hit hit = KeyAt(input, offset);
    const std::string_view key = input.substr(offset, hit ? hit.length : 1);
    const int action = hit ? steps_[hit.position].action : kReadInvalid;
    if (action == kReadInvalid) {
      reporter.Report({key, place.line(), place.start(), static_cast<int64_t>(offset) + 1, true});
    } else {
      Apply(steps_[hit.position], key);
    }
    offset += key.size();
    if (action == kReadLineBreak) place.EndAt(static_cast<int64_t>(offset));
  }
  Flush();
  output_ = nullptr;
  return output.Take();
}

// The short-i sign waits for its consonant, or the cluster ends in a
// virama: the next consonant belongs to this syllable.
bool RemingtonReader::HoldsSyllableOpen() const {
  return (signs_.EndsWith(kShortI) && cluster_.Empty()) || cluster_.EndsWith(kVirama);
}

void RemingtonReader::ConditionalFlush() {
  if (!HoldsSyllableOpen()) Flush();
}

void RemingtonReader::Flush() {
  reph_.MoveTo(*output_);
  cluster_.MoveTo(*output_);
  signs_.MoveTo(*output_);
  marks_.MoveTo(*output_);
  final_.MoveTo(*output_);
}

void RemingtonReader::Apply(const Step& step, std::string_view key) {
  const auto [action, a, b, c] = step;
  switch (action) {
    case kReadCopy: Flush(); output_->Put(static_cast<uint8_t>(key[0])); break;
    case kReadCluster: Flush(); cluster_.Add(a); break;
    case kReadSign: signs_.Add(a); break;
    case kReadSignMark: signs_.Add(a); marks_.Add(b); break;
    case kReadSignReph: signs_.Add(a); reph_.Add(b, kVirama); break;
    case kReadSignRephMark: signs_.Add(a); reph_.Add(b, kVirama); marks_.Add(c); break;
    case kReadPreSign: Flush(); signs_.Add(a); break;
    case kReadPreSignMark: Flush(); signs_.Add(a); marks_.Add(b); break;
    case kReadPreSignReph: Flush(); signs_.Add(a); reph_.Add(b, kVirama); break;
    case kReadPreSignRephMark:
      Flush();
      signs_.Add(a);
      reph_.Add(b, kVirama);
      marks_.Add(c);
      break;
    case kReadStem:
    case kReadStemMark:
      // The stem completes a half form, or stands for the aa sign.
      if (cluster_.EndsWith(kVirama)) {
        cluster_.DropLast();
      } else {
        signs_.Add(a);
      }
      if (action == kReadStemMark) marks_.Add(b);
      break;
    case kReadMark: marks_.Add(a); break;
    case kReadConsonant: ConditionalFlush(); cluster_.Add(a); break;
    case kReadHalf: ConditionalFlush(); cluster_.Add(a, kVirama); break;
    case kReadHalfMark: ConditionalFlush(); cluster_.Add(a, kVirama); marks_.Add(b); break;
    case kReadLigature: ConditionalFlush(); cluster_.Add(a, kVirama, b); break;
    case kReadHalfLigature: ConditionalFlush(); cluster_.Add(a, kVirama, b, kVirama); break;
    case kReadTripleLigature: ConditionalFlush(); cluster_.Add(a, kVirama, b, kVirama, c); break;
    case kReadConsonantSign: ConditionalFlush(); cluster_.Add(a); signs_.Add(b); break;
    case kReadSubscript: cluster_.Add(kVirama, a); break;
    case kReadVirama: cluster_.Add(kVirama); break;
    case kReadReph: reph_.Add(a, kVirama); break;
    case kReadRephMark: reph_.Add(a, kVirama); marks_.Add(b); break;
    case kReadEyelashReph: ConditionalFlush(); reph_.Add(a, kVirama, b); break;
    case kReadNukta:
      // The nukta belongs to the consonant, before its virama.
      if (cluster_.EndsWith(kVirama)) {
        cluster_.InsertBeforeLast(a);
      } else {
        cluster_.Add(a);
      }
      break;
    case kReadPunctuation: Flush(); output_->Put(a); break;
    case kReadFinal: final_.Add(a); break;
    case kReadLineBreak: Flush(); output_->Put(a); output_->Put(b); break;
    default: break;  // nothing
  }
}

// ---- Writing ----------------------------------------------------------------

RemingtonWriter::RemingtonWriter(RemWriteTable table) : table_(std::move(table)), index_(table_) {
  lowPositions_.fill(kNoPosition);
  followers_.reserve(table_.size());
  for (const auto& [key, row] : table_) {
    const CodePoint code = std::get<CodePoint>(key);
    if (code >= 0 && code < kLowCodes) lowPositions_[code] = static_cast<int32_t>(followers_.size());
    FollowerList& list = followers_.emplace_back();
    for (const auto& [next, follower] : row.followers) list.push_back({std::get<CodePoint>(next), &follower});
  }
}

std::optional<std::size_t> RemingtonWriter::PositionOf(CodePoint code) const {
  if (code >= 0 && code < kLowCodes) [[likely]] {
    const int32_t position = lowPositions_[code];
    return position == kNoPosition ? std::nullopt : std::optional<std::size_t>(position);
  }
  return index_.Find(code);
}

const RemFollowerRow* RemingtonWriter::FollowerOf(const FollowerList& followers, CodePoint code) {
  for (const auto& [key, follower] : followers) {
    if (key == code) return follower;
  }
  return nullptr;
}

void RemingtonWriter::AddMark(std::string_view mark) { cluster_.AddAll(mark); }

std::optional<CodePoint> RemingtonWriter::At(std::size_t index) const {
  return codes_->Has(index) ? std::optional<CodePoint>((*codes_)[index]) : std::nullopt;
}

std::string RemingtonWriter::Convert(const CodeStream& codes, CoreReporter& reporter) {
  codes_ = &codes;
  // Most codes take one byte or none; a few signs take two.
  tessaron::ChunkedText output(2 * codes.MostCodes());
  output.DrainTo(drain_);
  output_ = &output;
  LineTracker place;
  for (std::size_t i = 0; codes.Has(i);) {
    const CodePoint code = codes[i];
    const std::optional<std::size_t> position = PositionOf(code);
    const Choice choice = position ? Choose(i, code, table_.valueAt(*position), followers_[*position])
                                   : Choice{nullptr, false};
    if (code < 0 || choice.step == nullptr || choice.step->action == kWriteUntransformable) {
      reporter.Report({int64_t{code}, place.line(), place.start(), static_cast<int64_t>(i) + 1, code < 0});
      ++i;
      continue;
    }
    i += 1 + Apply(choice, i, code);
    if (choice.step->action == kWriteLineBreak) place.EndAt(static_cast<int64_t>(i));
  }
  Flush();
  codes_ = nullptr;
  output_ = nullptr;
  return output.Take();
}

// The step a code takes: its default, or the alternative that the codes
// after it ask for (a half form or reph before the virama, a form fused with
// the anusvara or a waiting reph), or the row of a follower (a ligature, a
// subscript form, CR LF).
RemingtonWriter::Choice RemingtonWriter::Choose(std::size_t i, CodePoint code, const RemWriteRow& row,
                                                const FollowerList& followers) const {
  Choice choice{row.first ? &*row.first : nullptr, false};
  if (choice.step == nullptr) return choice;
  const CodePoint next = At(i + 1).value_or(0);
  auto take = [&choice](const std::optional<RemStep>& step, bool fromFollower = false) {
    choice = {&*step, fromFollower};
  };
  if (next == kVirama) {
    if (Is(row.second, kWriteHalf)) {
      // Before virama and ra the full form stays: the ra is written under it.
      if (At(i + 2) != kRa) take(row.second);
    } else if (Is(row.second, kWriteReph)) {
      if (At(i + 2) == kZwj && Is(row.third, kWriteEyelash)) {
        take(row.third);
      } else if (IsConsonant(At(i + 2)) && (!half_ || reph_.Empty())) {
        // A reph needs the consonant it stands on, and a syllable holds one
        // reph; else ra stays whole, with the virama or a subscript ra.
        take(row.second);
      }
    }
  } else if (next == kAnusvara) {
    const int action = choice.step->action;
    if ((action == kWriteSign && Is(row.third, kWriteSignAnusvara)) ||
        (action == kWritePreBase && Is(row.third, kWritePreBaseAnusvara) && clusterStart_) ||
        (action == kWriteStem && Is(row.third, kWriteStemAnusvara))) {
      take(row.third);
    }
  } else if (code == kAnusvara && rephWaits_ && row.second) {
    take(row.second);
  }
  if (followers.empty()) return choice;

  const int action = choice.step->action;
  if (const RemFollowerRow* follower = FollowerOf(followers, next)) {
    if (follower->first && (follower->first->action == kWriteFused || follower->first->action == kWriteSubscript ||
                            follower->first->action == kWriteLineBreak)) {
      take(follower->first, true);
    }
  } else if (next == kVirama) {
    const std::optional<CodePoint> second = At(i + 2);
    if (const RemFollowerRow* ligature = second ? FollowerOf(followers, *second) : nullptr) {
      if (Is(ligature->first, kWriteLigature)) take(ligature->first, true);
      if (At(i + 3) == kVirama) {
        if (Is(ligature->second, kWriteHalfLigature)) take(ligature->second, true);
        if (At(i + 4) == kRa && Is(ligature->third, kWriteTripleLigature)) take(ligature->third, true);
      }
    }
  } else if (rephWaits_ && (action == kWriteSign || action == kWriteSignAnusvara ||
                            ((action == kWritePreBase || action == kWritePreBaseAnusvara) && clusterStart_))) {
    // A sign written while a reph waits takes the form fused with it.
    if (const RemFollowerRow* fused = FollowerOf(followers, kRa)) {
      const bool preBase = action == kWritePreBase || action == kWritePreBaseAnusvara;
      if (Is(fused->second, preBase ? kWritePreBaseReph : kWriteSignReph)) take(fused->second, true);
      if (next == kAnusvara && Is(fused->third, preBase ? kWritePreBaseRephAnusvara : kWriteSignRephAnusvara)) {
        take(fused->third, true);
      }
    }
  }
  return choice;
}

// The glyph of a step, its choice made against the slot it depends on.
const std::string& RemingtonWriter::GlyphOf(const RemStep& step) const {
  const RemGlyph& glyph = step.glyph;
  switch (step.action) {
    case kWriteSign:
    case kWriteSubscript: return glyph.After(cluster_.Last());
    case kWriteFinal: {
      const std::string& bySign = glyph.After(sign_.Last());
      return &bySign != &glyph.glyph ? bySign : glyph.After(reph_.Last());
    }
    default: return glyph.glyph;
  }
}

void RemingtonWriter::FlushUnlessHalf() {
  if (!half_) Flush();
}

void RemingtonWriter::Flush() {
  preBase_.MoveTo(*output_);
  cluster_.MoveTo(*output_);
  sign_.MoveTo(*output_);
  reph_.MoveTo(*output_);
  anusvara_.MoveTo(*output_);
  final_.MoveTo(*output_);
  half_ = false;
  rephWaits_ = false;
  clusterStart_ = false;
}

// Applies the step; returns how many codes after the current one it took.
std::size_t RemingtonWriter::Apply(const Choice& choice, std::size_t i, CodePoint code) {
  const std::string& g = GlyphOf(*choice.step);
  switch (choice.step->action) {
    case kWriteCopy: Flush(); output_->Put(code); return 0;
    case kWriteCluster: Flush(); cluster_.AddAll(g); return 0;
    case kWriteSign:
    case kWriteStem: sign_.AddAll(g); return 0;
    case kWriteSignAnusvara:
    case kWriteStemAnusvara: sign_.AddAll(g); return 1;
    case kWriteSignReph: reph_.Set(g); rephWaits_ = false; return 0;
    case kWriteSignRephAnusvara: reph_.Set(g); rephWaits_ = false; return 1;
    case kWritePreBase: preBase_.AddAll(g); return 0;
    case kWritePreBaseAnusvara: preBase_.AddAll(g); return 1;
    case kWritePreBaseReph:
    case kWritePreBaseRephAnusvara:
      preBase_.AddAll(g);
      reph_.Clear();
      rephWaits_ = false;
      return choice.step->action == kWritePreBaseRephAnusvara ? 1 : 0;
    case kWriteAnusvara: anusvara_.AddAll(g); return 0;
    case kWriteConsonant:
    case kWriteLigature:
    case kWriteTripleLigature:
      FlushUnlessHalf();
      clusterStart_ = cluster_.Empty();
      cluster_.AddAll(g);
      half_ = false;
      return choice.step->action == kWriteConsonant ? 0 : choice.step->action == kWriteLigature ? 2 : 4;
    case kWriteHalf:
      FlushUnlessHalf();
      cluster_.AddAll(g);
      half_ = true;
      return At(i + 1) == kVirama ? 1 : 0;
    case kWriteHalfLigature: FlushUnlessHalf(); cluster_.AddAll(g); half_ = true; return 3;
    case kWriteFused: FlushUnlessHalf(); cluster_.AddAll(g); half_ = false; return 1;
    case kWriteSubscript: cluster_.AddAll(g); clusterStart_ = false; return 1;
    case kWriteVirama: cluster_.AddAll(g); half_ = true; return 0;
    case kWriteReph: FlushUnlessHalf(); reph_.AddAll(g); half_ = true; rephWaits_ = true; return 1;
    case kWriteRephAnusvara: reph_.Clear(); anusvara_.AddAll(g); rephWaits_ = false; return 0;
    case kWriteEyelash: FlushUnlessHalf(); cluster_.AddAll(g); half_ = true; return 1;
    case kWriteNukta: cluster_.AddAll(g); return 0;
    case kWritePunctuation: Flush(); output_->Append(g); return 0;
    case kWriteFinal: final_.AddAll(g); return 0;
    case kWriteLineBreak: Flush(); output_->Append(g); return choice.fromFollower ? 1 : 0;
    default: return 0;  // nothing
  }
}

}  // namespace veltrana
