#include "RemingtonConversion.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <initializer_list>
#include <utility>
#include <variant>

#include "DevanagariCodes.h"
#include "TessaronU16.h"

#if defined(__GNUC__) && !defined(__clang__)
#define KEEP_SCALAR __attribute__((optimize("no-tree-slp-vectorize")))
#else
#define KEEP_SCALAR
#endif

namespace veltrana {
namespace {

constexpr CodePoint kAnusvara = 0x0902;
constexpr CodePoint kRa = 0x0930;

bool IsConsonant(std::optional<CodePoint> code) {
  return code && ((*code >= 0x0915 && *code <= 0x0939) || (*code >= 0x0958 && *code <= 0x095F));
}

bool Is(const std::optional<RemStep>& step, int action) { return step && step->action == action; }

}  // namespace

// ---- Reading ----------------------------------------------------------------

namespace {

// The UTF-16 units the output writer puts for a code.
std::u16string UnitsOf(CodePoint code) {
  if (code >= 0 && code < 0xD800) return std::u16string(1, static_cast<char16_t>(code));
  tessaron::Utf16LeWriter writer(4);
  writer.Put(code);
  const std::string bytes = writer.Take();
  std::u16string units;
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
    units.push_back(static_cast<char16_t>(static_cast<uint8_t>(bytes[i]) | static_cast<uint8_t>(bytes[i + 1]) << 8));
  }
  return units;
}

}  // namespace

RemingtonReader::RemingtonReader(RemReadTable table) : table_(std::move(table)), matcher_(table_) {
  BuildKeyTable();
  steps_.reserve(table_.size());
  for (const auto& [key, row] : table_) steps_.push_back(Compile(row, std::get<std::string>(key)));
  steps_.push_back(Step{});
  heldSteps_.reserve(steps_.size());
  for (const Step& step : steps_) heldSteps_.push_back(CompileHeld(step));
}

void RemingtonReader::BuildKeyTable() {
  std::size_t classCount = 1;
  for (const auto& [key, row] : table_) {
    const std::string& bytes = std::get<std::string>(key);
    if (bytes.size() > 3) keys_.holdsAllKeys = false;
    for (std::size_t i = 1; i < bytes.size(); ++i) {
      uint8_t& byteClass = keys_.classOf[static_cast<uint8_t>(bytes[i])];
      if (byteClass == 0) byteClass = static_cast<uint8_t>(classCount++);
    }
  }
  if (classCount > KeyTable::kClassCount || table_.size() >= (std::size_t{1} << KeyTable::kTripleShift) / kKeyLengths) {
    keys_.holdsAllKeys = false;
  }
  if (!keys_.holdsAllKeys) return;
  const std::size_t width = KeyTable::kClassCount;
  // No key: the position of the plain step that reports the byte.
  keys_.pairs.fill(static_cast<uint32_t>(table_.size() * kKeyLengths));
  keys_.triples.assign(width, KeyTable::kNoTriple);
  auto pairAt = [&](std::string_view bytes, std::size_t secondClass) -> uint32_t& {
    return keys_.pairs[static_cast<std::size_t>(static_cast<uint8_t>(bytes[0])) << KeyTable::kClassBits | secondClass];
  };
  // Shorter keys first, so that a longer one takes the place it shares.
  for (std::size_t length = 1; length <= 3; ++length) {
    for (std::size_t position = 0; position < table_.size(); ++position) {
      const std::string& bytes = std::get<std::string>(table_.keyAt(position));
      if (bytes.size() != length) continue;
      const auto key = static_cast<uint32_t>(position * kKeyLengths + length);
      if (length == 1) {
        for (std::size_t second = 0; second < width; ++second) pairAt(bytes, second) = key;
        continue;
      }
      uint32_t& pair = pairAt(bytes, keys_.classOf[static_cast<uint8_t>(bytes[1])]);
      std::size_t tripleRow = pair >> KeyTable::kTripleShift;
      if (length == 2) {
        pair = static_cast<uint32_t>(tripleRow << KeyTable::kTripleShift) | key;
        continue;
      }
      if (tripleRow == 0) {
        tripleRow = keys_.triples.size() / width;
        keys_.triples.resize(keys_.triples.size() + width, KeyTable::kNoTriple);
        pair |= static_cast<uint32_t>(tripleRow << KeyTable::kTripleShift);
      }
      keys_.triples[tripleRow << KeyTable::kClassBits | keys_.classOf[static_cast<uint8_t>(bytes[2])]] = key;
    }
  }
}

LongestMatch::Hit RemingtonReader::KeyAt(std::string_view input, std::size_t offset) const {
  if (!keys_.holdsAllKeys) return matcher_.Find(input, offset);
  return HitOf(FindKey(keys_, input, offset, static_cast<uint8_t>(input[offset]), ClassAt(keys_, input, offset + 1)));
}

std::size_t RemingtonReader::ClassAt(const KeyTable& keys, std::string_view input, std::size_t at) {
  return at < input.size() ? keys.classOf[static_cast<uint8_t>(input[at])] : 0;
}

uint32_t RemingtonReader::FindKey(const KeyTable& keys, std::string_view input, std::size_t offset, std::size_t first,
                                  std::size_t secondClass) {
  constexpr uint32_t kKeyBits = (uint32_t{1} << KeyTable::kTripleShift) - 1;
  const uint32_t pair = keys.pairs[first << KeyTable::kClassBits | secondClass];
  if (pair > kKeyBits) [[unlikely]] {
    const uint32_t triple =
        keys.triples[std::size_t{pair >> KeyTable::kTripleShift} << KeyTable::kClassBits | ClassAt(keys, input, offset + 2)];
    return triple != KeyTable::kNoTriple ? triple : pair & kKeyBits;
  }
  return pair;
}

// The row as the units it adds to each part. Rows whose action depends on
// more than the syllable's open state, or whose units do not fit, stay plain.
RemingtonReader::Step RemingtonReader::Compile(const RemReadRow& row, std::string_view key) const {
  Step step;
  step.lineBreak = row.action == kReadLineBreak;
  const CodePoint a = row.a.value_or(0), b = row.b.value_or(0), c = row.c.value_or(0);
  std::vector<std::pair<PartIndex, std::vector<CodePoint>>> adds;
  auto flush = [&step](FlushRule rule) { step.flush = rule; };
  auto output = [&](std::vector<CodePoint> codes) {
    flush(kFlush);
    step.closes = true;
    adds.push_back({kFinal, std::move(codes)});
  };
  switch (row.action) {
    case kReadCopy: output({static_cast<uint8_t>(key[0])}); break;
    case kReadCluster: flush(kFlush); adds = {{kCluster, {a}}}; break;
    case kReadSign: adds = {{kSigns, {a}}}; break;
    case kReadSignMark: adds = {{kSigns, {a}}, {kMarks, {b}}}; break;
    case kReadSignReph: adds = {{kSigns, {a}}, {kReph, {b, kVirama}}}; break;
    case kReadSignRephMark: adds = {{kSigns, {a}}, {kReph, {b, kVirama}}, {kMarks, {c}}}; break;
    case kReadPreSign: flush(kFlush); adds = {{kSigns, {a}}}; break;
    case kReadPreSignMark: flush(kFlush); adds = {{kSigns, {a}}, {kMarks, {b}}}; break;
    case kReadPreSignReph: flush(kFlush); adds = {{kSigns, {a}}, {kReph, {b, kVirama}}}; break;
    case kReadPreSignRephMark: flush(kFlush); adds = {{kSigns, {a}}, {kReph, {b, kVirama}}, {kMarks, {c}}}; break;
    case kReadStem: step.stem = true; adds = {{kSigns, {a}}}; break;
    case kReadStemMark: step.stem = true; adds = {{kSigns, {a}}, {kMarks, {b}}}; break;
    case kReadMark: adds = {{kMarks, {a}}}; break;
    case kReadConsonant: flush(kFlushUnlessOpen); adds = {{kCluster, {a}}}; break;
    case kReadHalf: flush(kFlushUnlessOpen); adds = {{kCluster, {a, kVirama}}}; break;
    case kReadHalfMark: flush(kFlushUnlessOpen); adds = {{kCluster, {a, kVirama}}, {kMarks, {b}}}; break;
    case kReadLigature: flush(kFlushUnlessOpen); adds = {{kCluster, {a, kVirama, b}}}; break;
    case kReadHalfLigature: flush(kFlushUnlessOpen); adds = {{kCluster, {a, kVirama, b, kVirama}}}; break;
    case kReadTripleLigature: flush(kFlushUnlessOpen); adds = {{kCluster, {a, kVirama, b, kVirama, c}}}; break;
    case kReadConsonantSign: flush(kFlushUnlessOpen); adds = {{kCluster, {a}}, {kSigns, {b}}}; break;
    case kReadSubscript: adds = {{kCluster, {kVirama, a}}}; break;
    case kReadVirama: adds = {{kCluster, {kVirama}}}; break;
    case kReadReph: adds = {{kReph, {a, kVirama}}}; break;
    case kReadRephMark: adds = {{kReph, {a, kVirama}}, {kMarks, {b}}}; break;
    case kReadEyelashReph: flush(kFlushUnlessOpen); adds = {{kReph, {a, kVirama, b}}}; break;
    case kReadPunctuation: output({a}); break;
    case kReadFinal: adds = {{kFinal, {a}}}; break;
    case kReadLineBreak: output({a, b}); break;
    case kReadNothing: break;
    default: return step;  // invalid, nukta: plain
  }
  for (const auto& [part, codes] : adds) {
    Op& op = step.ops[step.opCount++];
    std::u16string units;
    for (const CodePoint code : codes) units += UnitsOf(code);
    if (units.size() > kOpUnits) return step;
    std::copy(units.begin(), units.end(), op.units.begin());
    op.part = part;
    op.count = static_cast<uint8_t>(units.size());
  }
  step.plain = false;
  return step;
}

// The step as the held syllable takes it. Steps of no op or several, plain
// ones, and a stem where the cluster ends in a virama take the general way.
RemingtonReader::HeldStep RemingtonReader::CompileHeld(const Step& step) {
  HeldStep held;
  for (uint32_t mode = 0; mode < kFlushModes; ++mode) {
    const bool flushes = step.flush == kFlush || (mode & kClosing) != 0 ||
                         (step.flush == kFlushUnlessOpen && !HoldsOpen(mode));
    held.flushes |= uint32_t{flushes} << mode;
  }
  held.lineBreak = step.lineBreak;
  if (step.plain || step.opCount != 1) {
    held.general = kAlways;
    held.unusual = kAlways;
    return held;
  }
  const Op& op = step.ops[0];
  held.units = op.units;
  held.count = op.count;
  for (std::size_t part = op.part; part < kFinal; ++part) held.shifts += uint64_t{op.count} << (part * kEndBits);
  held.endShift = static_cast<uint8_t>(op.part * kEndBits);
  for (std::size_t later = op.part + 1; later < kPartCount; ++later) held.unusual |= kPartBit << later;
  if (step.stem) held.general |= kClusterOpen;
  held.unusual |= held.general;
  held.set = kPartBit << op.part;
  const char16_t last = op.units[op.count - 1];
  if (op.part == kCluster) {
    held.keep &= ~(kClusterEmpty | kClusterOpen);
    if (last == kVirama) held.set |= kClusterOpen;
  } else if (op.part == kSigns) {
    held.keep &= ~kShortIWaits;
    if (last == kShortI) held.set |= kShortIWaits;
  }
  if (step.closes) held.set |= kClosing;
  return held;
}

void RemingtonReader::AddMark(std::string_view mark) {
  if (!mark.empty()) AddCodes(kCluster, {static_cast<uint8_t>(mark[0])});
}

std::string RemingtonReader::Convert(std::string_view input, CoreReporter& reporter) {
  // Most keys stand for one code point; ligature keys for up to five.
  tessaron::ChunkedText output(3 * input.size());
  output.DrainTo(drain_);
  output_ = &output;
  units_.assign(4096, 0);
  syllable_ = Syllable{units_.data()};
  LineTracker place;
  const std::size_t offset = keys_.holdsAllKeys && !plainScan_ ? ScanCompiled(input, reporter, place) : 0;
  ScanPlain(input, offset, reporter, place);
  Flush();
  Unstage(syllable_.start);
  output_ = nullptr;
  return output.Take();
}

// Reads the keys from `offset` on the plain way.
void RemingtonReader::ScanPlain(std::string_view input, std::size_t offset, CoreReporter& reporter,
                                LineTracker& place) {
  while (offset < input.size()) {
    const LongestMatch::Hit hit = matcher_.Find(input, offset);
    offset = Scan(input, offset, hit, reporter, place);
    if (hit && table_.valueAt(hit.position).action == kReadLineBreak) place.EndAt(static_cast<int64_t>(offset));
  }
}

// The scan on compiled rows, with the syllable held in registers that the
// units it writes cannot alias; keys it cannot hold take the general way.
// GCC would pair the syllable's ends in vector registers, moving them to and
// fro on every key: the scan is kept in plain registers.
KEEP_SCALAR std::size_t RemingtonReader::ScanCompiled(std::string_view input, CoreReporter& reporter,
                                                      LineTracker& place) {
  HeldSyllable held = *Held(syllable_);
  LineEnds lines;
  std::size_t room = units_.size() - kStepRoom;
  const HeldStep* const steps = heldSteps_.data();
  std::array<uint32_t, kKeyBlock> keys;
  std::size_t offset = 0;
  bool holds = true;
  while (holds && offset < input.size()) {
    const std::size_t from = offset / kKeyBlock * kKeyBlock;
    const std::size_t to = std::min(input.size(), from + kKeyBlock);
    FindKeys(input, from, to, keys.data());
    do {
      holds = ScanKey(held, lines, room, keys[offset % kKeyBlock], steps, input, offset, reporter, place);
    } while (holds && offset < to);
  }
  if (holds) Release(held, syllable_);
  place.EndLines(lines.count, lines.after[1]);
  return offset;
}

// Each byte is read once: as the second byte of one offset's pair, then as
// the first of the next.
void RemingtonReader::FindKeys(std::string_view input, std::size_t from, std::size_t to, uint32_t* keys) const {
  const std::size_t beforeLast = std::min(to, input.size() - 1);
  std::size_t first = static_cast<uint8_t>(input[from]);
  std::size_t offset = from;
#pragma GCC unroll 4
  for (; offset < beforeLast; ++offset) {
    const std::size_t second = static_cast<uint8_t>(input[offset + 1]);
    keys[offset - from] = FindKey(keys_, input, offset, first, keys_.classOf[second]);
    first = second;
  }
  if (offset < to) keys[offset - from] = FindKey(keys_, input, offset, first, 0);  // the text's last byte
}

// Reads the key at `offset` into the held syllable, keeping `room` for its
// units, and moves `offset` past it.
bool RemingtonReader::ScanKey(HeldSyllable& held, LineEnds& lines, std::size_t& room, uint32_t key,
                              const HeldStep* steps, std::string_view input, std::size_t& offset,
                              CoreReporter& reporter, LineTracker& place) {
  if (held.tail > room) [[unlikely]] {
    Release(held, syllable_);
    KeepRoom(kStepRoom);
    room = units_.size() - kStepRoom;
    const std::optional<HeldSyllable> moved = Held(syllable_);
    if (!moved) return false;
    held = *moved;
  }
  const LongestMatch::Hit hit = HitOf(key);
  const HeldStep& step = steps[hit.position];
  const bool flush = (step.flushes >> (held.mode % kFlushModes)) & 1;
  held.start = flush ? held.tail : held.start;
  held.ends = flush ? 0 : held.ends;
  held.mode = flush ? kFlushed : held.mode;
  std::optional<HeldSyllable> next = held;
  // One test on the common way: a step that appends.
  const bool unusual = (held.mode & step.unusual) != 0;
  if (unusual && (held.mode & step.general) != 0) [[unlikely]] {
    Release(held, syllable_);
    place.EndLines(lines.count, lines.after[1]);
    lines.count = 0;
    offset = ScanGeneral(input, offset, hit, reporter, place);
    room = units_.size() - kStepRoom;
    next = Held(syllable_);
  } else {
    char16_t* const end = held.units + held.tail;
    if (unusual) [[unlikely]] {
      const std::size_t partEnd = (held.ends >> step.endShift) & ((uint64_t{1} << kEndBits) - 1);
      Insert(step.units, step.count, held.units + held.start + partEnd, end);
    } else {
      std::copy_n(step.units.data(), kOpUnits, end);
    }
    next->tail += step.count;
    next->ends += step.shifts;
    next->mode = (held.mode & step.keep) | step.set;
    offset += hit.length;
  }
  lines.count += step.lineBreak;
  lines.after[step.lineBreak] = static_cast<int64_t>(offset);
  if (!next) return false;
  held = *next;
  return true;
}

// A key read on syllable_: the plain way, or by its compiled step with all
// its ops. Returns the offset after it.
std::size_t RemingtonReader::ScanGeneral(std::string_view input, std::size_t offset, LongestMatch::Hit hit,
                                         CoreReporter& reporter, const LineTracker& place) {
  const Step& step = steps_[hit.position];
  if (step.plain) return Scan(input, offset, hit, reporter, place);
  ApplyStep(syllable_, step);
  return offset + hit.length;
}

std::optional<RemingtonReader::HeldSyllable> RemingtonReader::Held(const Syllable& syllable) {
  if (syllable.Length() > kHeldLength) return std::nullopt;
  HeldSyllable held;
  held.units = syllable.units;
  held.start = syllable.start;
  held.tail = syllable.start + syllable.Length();
  for (std::size_t part = kReph; part < kFinal; ++part) held.ends |= uint64_t{syllable.ends[part]} << (part * kEndBits);
  held.mode = syllable.Mode();
  return held;
}

void RemingtonReader::Release(HeldSyllable held, Syllable& syllable) {
  syllable.units = held.units;
  syllable.start = held.start;
  syllable.ends[kFinal] = held.tail - held.start;
  syllable.lastPart = kReph;
  for (std::size_t part = kReph; part < kFinal; ++part) {
    syllable.ends[part] = (held.ends >> (part * kEndBits)) & ((uint64_t{1} << kEndBits) - 1);
  }
  for (std::size_t part = kReph; part < kPartCount; ++part) {
    if ((held.mode & (kPartBit << part)) != 0) syllable.lastPart = part;
  }
  if ((held.mode & kClosing) != 0) syllable.Flush();
}

uint32_t RemingtonReader::Syllable::Mode() const {
  uint32_t mode = kAlways;
  for (std::size_t part = kReph; part < kPartCount; ++part) {
    if (ends[part] != Begin(part)) mode |= kPartBit << part;
  }
  if (ends[kCluster] == ends[kReph]) mode |= kClusterEmpty;
  if (EndsWith(kCluster, kVirama)) mode |= kClusterOpen;
  if (EndsWith(kSigns, kShortI)) mode |= kShortIWaits;
  return mode;
}

// One key read the plain way: reported invalid, or applied by its action.
// Returns the offset after it.
std::size_t RemingtonReader::Scan(std::string_view input, std::size_t offset, const LongestMatch::Hit& hit,
                                  CoreReporter& reporter, const LineTracker& place) {
  const std::string_view key = input.substr(offset, hit ? hit.length : 1);
  const RemReadRow* row = hit ? &table_.valueAt(hit.position) : nullptr;
  if (row == nullptr || row->action == kReadInvalid) {
    reporter.Report({key, place.line(), place.start(), static_cast<int64_t>(offset) + 1, true});
  } else {
    ApplyRow(*row, key);
  }
  return offset + key.size();
}

void RemingtonReader::ApplyStep(Syllable& syllable, const Step& step) {
  if (step.flush == kFlush || (step.flush == kFlushUnlessOpen && !syllable.HoldsOpen())) syllable.Flush();
  std::size_t first = 0;
  if (step.stem && syllable.EndsWith(kCluster, kVirama)) {
    // The stem completes a half form.
    syllable.DropLast(kCluster);
    first = 1;
  }
  for (std::size_t op = first; op < step.opCount; ++op) syllable.Add(step.ops[op]);
  if (step.closes) syllable.Flush();
}

// Puts the op's units at the end of their part: a copy of the whole block
// when no later part holds units, else after moving those.
void RemingtonReader::Syllable::Add(const Op& op) {
  char16_t* const end = units + start + Length();
  if (op.part >= lastPart) {
    std::copy_n(op.units.data(), kOpUnits, end);
  } else {
    Insert(op.units, op.count, units + start + ends[op.part], end);
  }
  lastPart = std::max<std::size_t>(lastPart, op.part);
  Move(op.part, op.count);
}

// A few units move up as one block.
void RemingtonReader::Insert(const std::array<char16_t, kOpUnits>& block, std::size_t count, char16_t* at,
                             char16_t* end) {
  if (end - at <= static_cast<std::ptrdiff_t>(kOpUnits)) {
    std::array<char16_t, kOpUnits> later;
    std::copy_n(at, kOpUnits, later.data());
    std::copy_n(block.data(), kOpUnits, at);
    std::copy_n(later.data(), kOpUnits, at + count);
  } else {
    std::copy_backward(at, end, end + count);
    std::copy_n(block.data(), count, at);
  }
}

void RemingtonReader::Syllable::DropLast(PartIndex part) {
  const std::size_t end = ends[part];
  std::copy(units + start + end, units + start + Length(), units + start + end - 1);
  Move(part, -1);
}

void RemingtonReader::AddCodes(PartIndex part, std::initializer_list<CodePoint> codes) {
  for (const CodePoint code : codes) {
    for (const char16_t unit : UnitsOf(code)) {
      KeepRoom(kStepRoom);
      Op op;
      op.units[0] = unit;
      op.part = part;
      op.count = 1;
      syllable_.Add(op);
    }
  }
}

// Makes room for `count` more units: hands the final units to the output
// and moves the syllable to the front, growing the room for a long one.
void RemingtonReader::KeepRoom(std::size_t count) {
  Syllable& syllable = syllable_;
  const std::size_t end = syllable.start + syllable.Length();
  if (end + count <= units_.size()) return;
  Unstage(syllable.start);
  std::copy(units_.begin() + static_cast<std::ptrdiff_t>(syllable.start),
            units_.begin() + static_cast<std::ptrdiff_t>(end), units_.begin() + 1);
  syllable.start = 1;
  const std::size_t needed = 1 + syllable.Length() + count;
  if (2 * needed > units_.size()) units_.resize(2 * needed);
  syllable.units = units_.data();
}

// Hands the units from 1 to `end` to the output as UTF-16LE.
void RemingtonReader::Unstage(std::size_t end) {
  std::string bytes;
  const char* data = reinterpret_cast<const char*>(units_.data() + 1);
  if constexpr (std::endian::native != std::endian::little) {
    for (std::size_t i = 1; i < end; ++i) bytes += {static_cast<char>(units_[i] & 0xFF), static_cast<char>(units_[i] >> 8)};
    data = bytes.data();
  }
  output_->Append(std::string_view(data, (end - 1) * sizeof(char16_t)));
}

// The plain form of a row's action, beside the compiled one.
void RemingtonReader::ApplyRow(const RemReadRow& row, std::string_view key) {
  const int action = row.action;
  const CodePoint a = row.a.value_or(0), b = row.b.value_or(0), c = row.c.value_or(0);
  auto put = [this](std::initializer_list<CodePoint> codes) {
    Flush();
    AddCodes(kFinal, codes);
    Flush();
  };
  switch (action) {
    case kReadCopy: put({static_cast<uint8_t>(key[0])}); break;
    case kReadCluster: Flush(); AddCodes(kCluster, {a}); break;
    case kReadSign: AddCodes(kSigns, {a}); break;
    case kReadSignMark: AddCodes(kSigns, {a}); AddCodes(kMarks, {b}); break;
    case kReadSignReph: AddCodes(kSigns, {a}); AddCodes(kReph, {b, kVirama}); break;
    case kReadSignRephMark: AddCodes(kSigns, {a}); AddCodes(kReph, {b, kVirama}); AddCodes(kMarks, {c}); break;
    case kReadPreSign: Flush(); AddCodes(kSigns, {a}); break;
    case kReadPreSignMark: Flush(); AddCodes(kSigns, {a}); AddCodes(kMarks, {b}); break;
    case kReadPreSignReph: Flush(); AddCodes(kSigns, {a}); AddCodes(kReph, {b, kVirama}); break;
    case kReadPreSignRephMark:
      Flush();
      AddCodes(kSigns, {a});
      AddCodes(kReph, {b, kVirama});
      AddCodes(kMarks, {c});
      break;
    case kReadStem:
    case kReadStemMark:
      // The stem completes a half form, or stands for the aa sign.
      if (syllable_.EndsWith(kCluster, kVirama)) {
        syllable_.DropLast(kCluster);
      } else {
        AddCodes(kSigns, {a});
      }
      if (action == kReadStemMark) AddCodes(kMarks, {b});
      break;
    case kReadMark: AddCodes(kMarks, {a}); break;
    case kReadConsonant: ConditionalFlush(); AddCodes(kCluster, {a}); break;
    case kReadHalf: ConditionalFlush(); AddCodes(kCluster, {a, kVirama}); break;
    case kReadHalfMark: ConditionalFlush(); AddCodes(kCluster, {a, kVirama}); AddCodes(kMarks, {b}); break;
    case kReadLigature: ConditionalFlush(); AddCodes(kCluster, {a, kVirama, b}); break;
    case kReadHalfLigature: ConditionalFlush(); AddCodes(kCluster, {a, kVirama, b, kVirama}); break;
    case kReadTripleLigature: ConditionalFlush(); AddCodes(kCluster, {a, kVirama, b, kVirama, c}); break;
    case kReadConsonantSign: ConditionalFlush(); AddCodes(kCluster, {a}); AddCodes(kSigns, {b}); break;
    case kReadSubscript: AddCodes(kCluster, {kVirama, a}); break;
    case kReadVirama: AddCodes(kCluster, {kVirama}); break;
    case kReadReph: AddCodes(kReph, {a, kVirama}); break;
    case kReadRephMark: AddCodes(kReph, {a, kVirama}); AddCodes(kMarks, {b}); break;
    case kReadEyelashReph: ConditionalFlush(); AddCodes(kReph, {a, kVirama, b}); break;
    case kReadNukta:
      // The nukta belongs to the consonant, before its virama.
      if (syllable_.EndsWith(kCluster, kVirama)) {
        syllable_.DropLast(kCluster);
        AddCodes(kCluster, {a, kVirama});
      } else {
        AddCodes(kCluster, {a});
      }
      break;
    case kReadPunctuation: put({a}); break;
    case kReadFinal: AddCodes(kFinal, {a}); break;
    case kReadLineBreak: put({a, b}); break;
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
  Unstage();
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

char* RemingtonWriter::StageRoom(std::size_t count) {
  if (staged_ + count > stage_.size()) [[unlikely]] MakeRoom(count);
  return stage_.data() + staged_;
}

void RemingtonWriter::MakeRoom(std::size_t count) {
  Unstage();
  if (count > stage_.size()) stage_.resize(count);
}

void RemingtonWriter::Stage(std::string_view bytes) {
  std::memcpy(StageRoom(bytes.size()), bytes.data(), bytes.size());
  staged_ += bytes.size();
}

void RemingtonWriter::Unstage() {
  output_->Append(std::string_view(stage_.data(), staged_));
  staged_ = 0;
}

void RemingtonWriter::FlushUnlessHalf() {
  if (!half_) Flush();
}

// Writes the syllable's parts in the font's visual order, each short one
// copied as one block of fixed size, with no test of whether it is empty.
void RemingtonWriter::Flush() {
  const std::size_t total =
      preBase_.Size() + cluster_.Size() + sign_.Size() + reph_.Size() + anusvara_.Size() + final_.Size();
  if (total != 0) {
    char* at = StageRoom(total + SyllablePart<char>::kSpare);
    for (SyllablePart<char>* part : {&preBase_, &cluster_, &sign_, &reph_, &anusvara_, &final_}) {
      at += part->CopyTo(at);
      part->Clear();
    }
    staged_ += total;
  }
  half_ = false;
  rephWaits_ = false;
  clusterStart_ = false;
}

// Applies the step; returns how many codes after the current one it took.
std::size_t RemingtonWriter::Apply(const Choice& choice, std::size_t i, CodePoint code) {
  const std::string& g = GlyphOf(*choice.step);
  switch (choice.step->action) {
    case kWriteCopy: {
      Flush();
      const char byte = static_cast<char>(code);
      Stage(std::string_view(&byte, 1));
      return 0;
    }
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
    case kWritePunctuation: Flush(); Stage(g); return 0;
    case kWriteFinal: final_.AddAll(g); return 0;
    case kWriteLineBreak: Flush(); Stage(g); return choice.fromFollower ? 1 : 0;
    default: return 0;  // nothing
  }
}

}  // namespace veltrana
