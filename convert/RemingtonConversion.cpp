#include "RemingtonConversion.h"
#include "RemingtonScan.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <initializer_list>
#include <utility>
#include <variant>

#include "CompiledOnce.h"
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

RemingtonReader::Workings::Tables::Tables(RemReadTable rows, CoreShape shape)
    : table(std::move(rows)), keys(KeysOf(table)) {
  if (!keys.holdsAllKeys || shape == CoreShape::kRules) matcher.emplace(table);
  steps.reserve(table.size());
  for (const auto& [key, row] : table) steps.push_back(Compile(row, std::get<std::string>(key)));
  steps.push_back(Step{});
  heldSteps.reserve(steps.size());
  for (const Step& step : steps) heldSteps.push_back(CompileHeld(step));
}

RemingtonReader::Workings::Workings(RemReadTable table, CoreShape shape)
    : ownTables_(std::make_unique<const Tables>(std::move(table), shape)), tables_(*ownTables_), shape_(shape) {}

RemingtonReader::Workings::Workings(const Tables& tables, CoreShape shape) : tables_(tables), shape_(shape) {}

// The font's tables as the scan reads by them (the matcher only where the
// flat key tables do not hold every key).
const RemingtonReader::Workings::Tables& RemingtonReader::Workings::CompiledTables(int nRemType) {
  return CompiledOnce<Tables>(nRemType,
                              [nRemType] { return Tables(RemingtonReadingTable(nRemType), CoreShape::kScan); });
}

RemingtonReader::Workings::KeyTable RemingtonReader::Workings::KeysOf(const RemReadTable& table) {
  KeyTable keys;
  std::size_t classCount = 1;
  for (const auto& [key, row] : table) {
    const std::string& bytes = std::get<std::string>(key);
    if (bytes.size() > 3) keys.holdsAllKeys = false;
    for (std::size_t i = 1; i < bytes.size(); ++i) {
      uint8_t& byteClass = keys.classOf[static_cast<uint8_t>(bytes[i])];
      if (byteClass == 0) byteClass = static_cast<uint8_t>(classCount++);
    }
  }
  if (classCount > KeyTable::kClassCount || table.size() >= (std::size_t{1} << KeyTable::kTripleShift) / kKeyLengths) {
    keys.holdsAllKeys = false;
  }
  if (!keys.holdsAllKeys) return keys;
  const std::size_t width = KeyTable::kClassCount;
  // No key: the position of the step handed back that reports the byte.
  keys.pairs.fill(static_cast<uint32_t>(table.size() * kKeyLengths));
  keys.triples.assign(width, KeyTable::kNoTriple);
  auto pairAt = [&](std::string_view bytes, std::size_t secondClass) -> uint32_t& {
    return keys.pairs[static_cast<std::size_t>(static_cast<uint8_t>(bytes[0])) << KeyTable::kClassBits | secondClass];
  };
  // Shorter keys first, so that a longer one takes the place it shares.
  for (std::size_t length = 1; length <= 3; ++length) {
    for (std::size_t position = 0; position < table.size(); ++position) {
      const std::string& bytes = std::get<std::string>(table.keyAt(position));
      if (bytes.size() != length) continue;
      const auto key = static_cast<uint32_t>(position * kKeyLengths + length);
      if (length == 1) {
        for (std::size_t second = 0; second < width; ++second) pairAt(bytes, second) = key;
        continue;
      }
      uint32_t& pair = pairAt(bytes, keys.classOf[static_cast<uint8_t>(bytes[1])]);
      std::size_t tripleRow = pair >> KeyTable::kTripleShift;
      if (length == 2) {
        pair = static_cast<uint32_t>(tripleRow << KeyTable::kTripleShift) | key;
        continue;
      }
      if (tripleRow == 0) {
        tripleRow = keys.triples.size() / width;
        keys.triples.resize(keys.triples.size() + width, KeyTable::kNoTriple);
        pair |= static_cast<uint32_t>(tripleRow << KeyTable::kTripleShift);
      }
      keys.triples[tripleRow << KeyTable::kClassBits | keys.classOf[static_cast<uint8_t>(bytes[2])]] = key;
    }
  }
  return keys;
}

LongestMatch::Hit RemingtonReader::Workings::KeyAt(std::string_view input, std::size_t offset) const {
  if (tables_.matcher) return tables_.matcher->Find(input, offset);
  return HitOf(FindKey(tables_.keys, input, offset, static_cast<uint8_t>(input[offset]),
                       ClassAt(tables_.keys, input, offset + 1)));
}

std::size_t RemingtonReader::Workings::ClassAt(const KeyTable& keys, std::string_view input, std::size_t at) {
  return at < input.size() ? keys.classOf[static_cast<uint8_t>(input[at])] : 0;
}

uint32_t RemingtonReader::Workings::FindKey(const KeyTable& keys, std::string_view input, std::size_t offset,
                                            std::size_t first, std::size_t secondClass) {
  constexpr uint32_t kKeyBits = (uint32_t{1} << KeyTable::kTripleShift) - 1;
  const uint32_t pair = keys.pairs[first << KeyTable::kClassBits | secondClass];
  if (pair > kKeyBits) [[unlikely]] {
    const uint32_t triple = keys.triples[std::size_t{pair >> KeyTable::kTripleShift} << KeyTable::kClassBits |
                                         ClassAt(keys, input, offset + 2)];
    return triple != KeyTable::kNoTriple ? triple : pair & kKeyBits;
  }
  return pair;
}

// The row as the units it adds to each part. Rows whose action depends on
// more than the syllable's open state, or whose units do not fit, are handed back.
RemingtonReader::Workings::Step RemingtonReader::Workings::Compile(const RemReadRow& row, std::string_view key) {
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
  // clang-format off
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
    default: return step;  // invalid, nukta: handed back
  }
  // clang-format on
  for (const auto& [part, codes] : adds) {
    Op& op = step.ops[step.opCount++];
    std::u16string units;
    for (const CodePoint code : codes) units += UnitsOf(code);
    if (units.size() > kOpUnits) return step;
    std::copy(units.begin(), units.end(), op.units.begin());
    op.part = part;
    op.count = static_cast<uint8_t>(units.size());
  }
  step.handBack = false;
  return step;
}

// The step as the held syllable takes it. Steps of no op or several, handed back
// ones, and a stem where the cluster ends in a virama take the general way.
RemingtonReader::Workings::HeldStep RemingtonReader::Workings::CompileHeld(const Step& step) {
  HeldStep held;
  for (uint32_t mode = 0; mode < kFlushModes; ++mode) {
    const bool flushes = step.flush == kFlush || (mode & kClosing) != 0 ||
                         (step.flush == kFlushUnlessOpen && !HoldsOpen(mode));
    held.flushes |= uint32_t{flushes} << mode;
  }
  held.lineBreak = step.lineBreak;
  if (step.handBack || step.opCount != 1) {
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

void RemingtonReader::Workings::PutMark(std::string_view mark) {
  if (!mark.empty()) AddCodes(kCluster, {static_cast<uint8_t>(mark[0])});
}

std::string RemingtonReader::Workings::Convert(std::string_view input, BadCharacterReporter& reporter) {
  // Most keys stand for one code point; ligature keys for up to five.
  tessaron::ChunkedText output(3 * input.size());
  output.DrainTo(drain_);
  output_ = &output;
  units_.Resize(4096);
  units_[0] = 0;
  syllable_ = Syllable{units_.data()};
  LineTracker place;
  if (tables_.keys.holdsAllKeys && shape_ == CoreShape::kScan) {
    ScanCompiled(input, reporter, place);
  } else {
    ReadWithRules(input, reporter, place);
  }
  Flush();
  Unstage(syllable_.start);
  output_ = nullptr;
  return output.Take();
}

// Reads the whole text by the rules.
void RemingtonReader::Workings::ReadWithRules(std::string_view input, BadCharacterReporter& reporter,
                                              LineTracker& place) {
  for (std::size_t offset = 0; offset < input.size();) {
    CloseIfLong();
    const LongestMatch::Hit hit = KeyAt(input, offset);
    offset = Scan(input, offset, hit, reporter, place);
    if (hit && tables_.table.valueAt(hit.position).action == kReadLineBreak) place.EndAt(static_cast<int64_t>(offset));
  }
}

// The scan on compiled rows, with the syllable held in registers that the
// units it writes cannot alias; keys it cannot hold take the general way.
// GCC would pair the syllable's ends in vector registers, moving them to and
// fro on every key: the scan is kept in registers.
KEEP_SCALAR void RemingtonReader::Workings::ScanCompiled(std::string_view input, BadCharacterReporter& reporter,
                                                         LineTracker& place) {
  HeldSyllable held = Held(syllable_);
  LineEnds lines;
  std::size_t room = RoomFrom(held.start);
  const Tables& tables = tables_;
  const HeldStep* const steps = tables.heldSteps.data();
  std::array<uint32_t, kKeyBlock> keys;
  std::size_t offset = 0;
  while (offset < input.size()) {
    const std::size_t from = offset / kKeyBlock * kKeyBlock;
    const std::size_t to = std::min(input.size(), from + kKeyBlock);
    FindKeys(tables.keys, input, from, to, keys.data());
    do {
      ScanKey(tables, held, lines, room, keys[offset % kKeyBlock], steps, input, offset, reporter, place);
    } while (offset < to);
  }
  Release(held, syllable_);
  place.EndLines(lines.count, lines.after[1]);
}

// Each byte is read once: as the second byte of one offset's pair, then as
// the first of the next.
void RemingtonReader::Workings::FindKeys(const KeyTable& table, std::string_view input, std::size_t from,
                                         std::size_t to, uint32_t* keys) {
  const std::size_t beforeLast = std::min(to, input.size() - 1);
  std::size_t first = static_cast<uint8_t>(input[from]);
  std::size_t offset = from;
#pragma GCC unroll 4
  for (; offset < beforeLast; ++offset) {
    const std::size_t second = static_cast<uint8_t>(input[offset + 1]);
    keys[offset - from] = FindKey(table, input, offset, first, table.classOf[second]);
    first = second;
  }
  if (offset < to) keys[offset - from] = FindKey(table, input, offset, first, 0);  // the text's last byte
}

// Reads the key at `offset` into the held syllable, keeping `room` for its
// units, and moves `offset` past it.
void RemingtonReader::Workings::ScanKey(const Tables& tables, HeldSyllable& held, LineEnds& lines, std::size_t& room,
                                        uint32_t key, const HeldStep* steps, std::string_view input,
                                        std::size_t& offset, BadCharacterReporter& reporter, LineTracker& place) {
  if (held.tail > room) [[unlikely]] {
    // A long syllable closes: an empty one starts after it.
    if (held.tail - held.start > kLongestSyllable) held = HeldSyllable{held.units, held.tail, held.tail};
    if (held.tail > units_.size() - kStepRoom) {
      Release(held, syllable_);
      KeepRoom(kStepRoom);
      held = Held(syllable_);
    }
    room = RoomFrom(held.start);
  }
  const LongestMatch::Hit hit = HitOf(key);
  const HeldStep& step = steps[hit.position];
  const bool flush = (step.flushes >> (held.mode % kFlushModes)) & 1;
  held.start = flush ? held.tail : held.start;
  held.ends = flush ? 0 : held.ends;
  held.mode = flush ? kFlushed : held.mode;
  HeldSyllable next = held;
  // One test on the common way: a step that appends.
  const bool unusual = (held.mode & step.unusual) != 0;
  if (unusual && (held.mode & step.general) != 0) [[unlikely]] {
    Release(held, syllable_);
    place.EndLines(lines.count, lines.after[1]);
    lines.count = 0;
    offset = ScanGeneral(tables, input, offset, hit, reporter, place);
    room = RoomFrom(syllable_.start);
    next = Held(syllable_);
  } else {
    char16_t* const end = held.units + held.tail;
    if (unusual) [[unlikely]] {
      const std::size_t partEnd = (held.ends >> step.endShift) & ((uint64_t{1} << kEndBits) - 1);
      Insert(step.units, step.count, held.units + held.start + partEnd, end);
    } else {
      std::copy_n(step.units.data(), kOpUnits, end);
    }
    next.tail += step.count;
    next.ends += step.shifts;
    next.mode = (held.mode & step.keep) | step.set;
    offset += hit.length;
  }
  lines.count += step.lineBreak;
  lines.after[step.lineBreak] = static_cast<int64_t>(offset);
  held = next;
}

// A key read on syllable_: by the rules, or by its compiled step with all
// its ops. Returns the offset after it.
std::size_t RemingtonReader::Workings::ScanGeneral(const Tables& tables, std::string_view input, std::size_t offset,
                                                   LongestMatch::Hit hit, BadCharacterReporter& reporter,
                                                   const LineTracker& place) {
  const Step& step = tables.steps[hit.position];
  if (step.handBack) return Scan(input, offset, hit, reporter, place);
  ApplyStep(syllable_, step);
  return offset + hit.length;
}

RemingtonReader::Workings::HeldSyllable RemingtonReader::Workings::Held(const Syllable& syllable) {
  HeldSyllable held;
  held.units = syllable.units;
  held.start = syllable.start;
  held.tail = syllable.start + syllable.Length();
  for (std::size_t part = kReph; part < kFinal; ++part) held.ends |= uint64_t{syllable.ends[part]} << (part * kEndBits);
  held.mode = syllable.Mode();
  return held;
}

void RemingtonReader::Workings::Release(HeldSyllable held, Syllable& syllable) {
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

uint32_t RemingtonReader::Workings::Syllable::Mode() const {
  uint32_t mode = kAlways;
  for (std::size_t part = kReph; part < kPartCount; ++part) {
    if (ends[part] != Begin(part)) mode |= kPartBit << part;
  }
  if (ends[kCluster] == ends[kReph]) mode |= kClusterEmpty;
  if (EndsWith(kCluster, kVirama)) mode |= kClusterOpen;
  if (EndsWith(kSigns, kShortI)) mode |= kShortIWaits;
  return mode;
}

// One key read by the rules: reported invalid, or applied by its action.
// Returns the offset after it.
std::size_t RemingtonReader::Workings::Scan(std::string_view input, std::size_t offset, const LongestMatch::Hit& hit,
                                            BadCharacterReporter& reporter, const LineTracker& place) {
  const std::string_view key = input.substr(offset, hit ? hit.length : 1);
  const RemReadRow* row = hit ? &tables_.table.valueAt(hit.position) : nullptr;
  if (row == nullptr || row->action == kReadInvalid) {
    PutMark(reporter.Report({key, place.line(), place.start(), static_cast<int64_t>(offset) + 1, true}));
  } else {
    ApplyRow(*row, key);
  }
  return offset + key.size();
}

void RemingtonReader::Workings::ApplyStep(Syllable& syllable, const Step& step) {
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
void RemingtonReader::Workings::Syllable::Add(const Op& op) {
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
void RemingtonReader::Workings::Insert(const std::array<char16_t, kOpUnits>& block, std::size_t count, char16_t* at,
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

void RemingtonReader::Workings::Syllable::DropLast(PartIndex part) {
  const std::size_t end = ends[part];
  std::copy(units + start + end, units + start + Length(), units + start + end - 1);
  Move(part, -1);
}

void RemingtonReader::Workings::AddCodes(PartIndex part, std::initializer_list<CodePoint> codes) {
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
void RemingtonReader::Workings::KeepRoom(std::size_t count) {
  Syllable& syllable = syllable_;
  const std::size_t end = syllable.start + syllable.Length();
  if (end + count <= units_.size()) return;
  Unstage(syllable.start);
  std::copy(units_.data() + syllable.start, units_.data() + end, units_.data() + 1);
  syllable.start = 1;
  const std::size_t needed = 1 + syllable.Length() + count;
  if (2 * needed > units_.size()) units_.Resize(2 * needed);
  syllable.units = units_.data();
}

// Hands the units from 1 to `end` to the output as UTF-16LE.
void RemingtonReader::Workings::Unstage(std::size_t end) {
  std::string bytes;
  const char* data = reinterpret_cast<const char*>(units_.data() + 1);
  if constexpr (std::endian::native != std::endian::little) {
    for (std::size_t i = 1; i < end; ++i)
      bytes += {static_cast<char>(units_[i] & 0xFF), static_cast<char>(units_[i] >> 8)};
    data = bytes.data();
  }
  output_->Append(std::string_view(data, (end - 1) * sizeof(char16_t)));
}

// The rules: a row's action, beside its compiled step.
void RemingtonReader::Workings::ApplyRow(const RemReadRow& row, std::string_view key) {
  const int action = row.action;
  const CodePoint a = row.a.value_or(0), b = row.b.value_or(0), c = row.c.value_or(0);
  auto put = [this](std::initializer_list<CodePoint> codes) {
    Flush();
    AddCodes(kFinal, codes);
    Flush();
  };
  // clang-format off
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
  // clang-format on
}

// ---- Writing ----------------------------------------------------------------

RemingtonWriter::Workings::Tables::Tables(RemWriteTable rows) : table(std::move(rows)), index(table) {
  lowPositions.fill(kNoPosition);
  followers.reserve(table.size());
  for (const auto& [key, row] : table) {
    const CodePoint code = std::get<CodePoint>(key);
    if (code >= 0 && code < kLowCodes) lowPositions[code] = static_cast<int32_t>(followers.size());
    FollowerList& list = followers.emplace_back();
    for (const auto& [next, follower] : row.followers) list.push_back({std::get<CodePoint>(next), &follower});
  }
  CompileSteps();
}

RemingtonWriter::Workings::Workings(RemWriteTable table, CoreShape shape)
    : ownTables_(std::make_unique<const Tables>(std::move(table))), tables_(*ownTables_), shape_(shape) {}

RemingtonWriter::Workings::Workings(const Tables& tables, CoreShape shape) : tables_(tables), shape_(shape) {}

const RemingtonWriter::Workings::Tables& RemingtonWriter::Workings::CompiledTables(int nRemType) {
  return CompiledOnce<Tables>(nRemType, [nRemType] { return Tables(RemingtonWritingTable(nRemType)); });
}

std::optional<std::size_t> RemingtonWriter::Workings::Tables::PositionOf(CodePoint code) const {
  if (code >= 0 && code < kLowCodes) [[likely]] {
    const int32_t position = lowPositions[code];
    return position == kNoPosition ? std::nullopt : std::optional<std::size_t>(position);
  }
  return index.Find(code);
}

const RemFollowerRow* RemingtonWriter::Workings::FollowerOf(const FollowerList& followers, CodePoint code) {
  for (const auto& [key, follower] : followers) {
    if (key == code) return follower;
  }
  return nullptr;
}

// ---- Writing: the compiled steps ----

void RemingtonWriter::Workings::Tables::CompileSteps() {
  steps.reserve(table.size() + 1);
  steps.emplace_back();
  for (const auto& [key, row] : table) {
    const CodePoint code = std::get<CodePoint>(key);
    steps.push_back(code >= 0 && code < kLowCodes ? CompileRow(row, code) : Step{});
  }
  for (CodePoint code = 0; code < kLowCodes; ++code) lowSteps[code] = &steps[lowPositions[code] + 1];
}

// The row's default as a step, with the next codes that would choose
// another (see Choose): the virama where the row has a form before it or
// ligatures, the anusvara where it has a form fused with it, and the
// followers that take the place of the default. The form before the virama
// and the follower steps are compiled beside it. Rows whose default is
// handed back stay handed back whole.
RemingtonWriter::Workings::Step RemingtonWriter::Workings::Tables::CompileRow(const RemWriteRow& row, CodePoint code) {
  if (!row.first) return Step{};
  Step step = Compile(*row.first, code, 0);
  if (step.HandsBack()) return step;
  const int action = row.first->action;
  if ((code == kAnusvara && row.second) ||
      (row.followers.contains(kRa) && (action == kWriteSign || action == kWritePreBase))) {
    step.slowBits |= PackedSyllable::kRephWaits;
  }
  bool compiled = true;
  if (row.second || !row.followers.empty()) compiled &= AddClass(step.nextClasses, kVirama);
  if (row.third) compiled &= AddClass(step.nextClasses, kAnusvara);
  step.followers = static_cast<uint16_t>(followerSteps.size());
  if (Is(row.second, kWriteHalf) || Is(row.second, kWriteReph)) {
    // The form before the virama: the half form unless ra or a code with a
    // ligature comes after the virama, the reph where a consonant does.
    CompileFollower(step, *row.second, code, kVirama);
    Step& before = followerSteps.back().second;
    before.consonantAfter = Is(row.second, kWriteReph);
    if (!before.consonantAfter) compiled &= AddClass(before.laterClasses, kRa);
    for (const auto& [key, follower] : row.followers)
      compiled &= AddClass(before.laterClasses, std::get<CodePoint>(key));
  }
  for (const auto& [key, follower] : row.followers) {
    const int followerAction = follower.first ? follower.first->action : kWriteUntransformable;
    const CodePoint next = std::get<CodePoint>(key);
    compiled &= next != kVirama && next != kAnusvara;
    if (followerAction == kWriteFused || followerAction == kWriteSubscript || followerAction == kWriteLineBreak) {
      compiled &= AddClass(step.nextClasses, next);
      CompileFollower(step, *follower.first, code, next);
    }
  }
  return compiled ? step : Step{};
}

void RemingtonWriter::Workings::Tables::CompileFollower(Step& step, const RemStep& rem, CodePoint code,
                                                        CodePoint next) {
  followerSteps.push_back({next, Compile(rem, code, next)});
  ++step.followerCount;
}

// The step as the scan applies it, taken before `next` (0: the row's
// default). Steps whose glyph depends on more than the cluster's last byte,
// whose action depends on the codes after them, or whose glyphs do not fit,
// are handed back.
RemingtonWriter::Workings::Step RemingtonWriter::Workings::Tables::Compile(const RemStep& rem, CodePoint code,
                                                                           CodePoint next) {
  using Packed = PackedSyllable;
  Step step;
  const RemGlyph& glyph = rem.glyph;
  std::vector<std::string> texts = {glyph.glyph};
  const bool chooses = !glyph.triggers.empty() || !glyph.secondTriggers.empty();
  Bound slot = kClosedEnd;
  bool byCluster = false;
  uint64_t dropped = 0;
  uint64_t slow = Packed::kLong;
  // clang-format off
  switch (rem.action) {
    case kWriteCopy: texts = {std::string(1, static_cast<char>(code))}; step.flushBits = Packed::kAlways; break;
    case kWritePunctuation: step.flushBits = Packed::kAlways; break;
    case kWriteLineBreak:
      step.flushBits = Packed::kAlways;
      step.lineBreak = true;
      step.takes = next != 0 ? 1 : 0;
      break;
    case kWriteCluster: step.flushBits = Packed::kAlways; slot = kClusterEnd; break;
    case kWriteSign: slot = kSignEnd; byCluster = true; break;
    case kWriteStem: slot = kSignEnd; break;
    case kWritePreBase: slot = kPreBaseEnd; break;
    case kWriteAnusvara: slot = kAnusvaraEnd; break;
    case kWriteConsonant:
      step.flushBits = Packed::kHalf;
      slot = kClusterEnd;
      dropped = Packed::kHalf | Packed::kClusterStart;
      step.startsCluster = true;
      break;
    case kWriteFused:
      step.flushBits = Packed::kHalf;
      slot = kClusterEnd;
      dropped = Packed::kHalf;
      step.takes = 1;
      break;
    case kWriteSubscript:
      slot = kClusterEnd;
      byCluster = true;
      dropped = Packed::kClusterStart;
      step.takes = 1;
      break;
    case kWriteHalf:
      if (next != kVirama) return step;
      step.flushBits = Packed::kHalf;
      slot = kClusterEnd;
      step.setBits = Packed::kHalf;
      step.takes = 1;
      break;
    case kWriteReph:
      // Where the cluster is open, a reph already there keeps ra whole.
      if (next != kVirama) return step;
      step.flushBits = Packed::kHalf;
      slot = kRephEnd;
      step.setBits = Packed::kHalf | Packed::kRephWaits;
      step.takes = 1;
      slow |= Packed::kHalf;
      break;
    case kWriteVirama: slot = kClusterEnd; step.setBits = Packed::kHalf; break;
    case kWriteNukta: slot = kClusterEnd; break;
    case kWriteFinal:
      if (chooses) return step;
      slot = kFinalEnd;
      break;
    case kWriteNothing: texts = {""}; slot = kFinalEnd; break;
    default: return step;
  }
  // clang-format on
  if (byCluster && chooses) {
    texts = {glyph.glyph, glyph.triggers.empty() ? glyph.glyph : glyph.alternative,
             glyph.secondTriggers.empty() ? glyph.glyph : glyph.second};
    step.choices = ChoicesOf(glyph);
    if (step.choices == 0) return Step{};
  }
  const std::size_t length = texts[0].size();
  for (std::size_t n = 0; n < texts.size(); ++n) {
    if (texts[n].size() != length || length > kGlyphRoom) return Step{};
    std::copy(texts[n].begin(), texts[n].end(), step.glyphs[n].begin());
  }
  step.length = static_cast<uint8_t>(length);
  if (slot == kClosedEnd) {
    step.closedLength = length;
  } else {
    step.laneShift = static_cast<uint8_t>(Packed::ShiftOf(slot));
    step.offsetMask = Packed::kLaneMask;
    for (std::size_t bound = slot; bound < kBoundCount; ++bound) {
      step.laneAdds += length << Packed::ShiftOf(static_cast<Bound>(bound));
    }
  }
  step.keptBits = ~dropped;
  step.slowBits = slow;
  return step;
}

// Notes the class of `code` in `classes`, giving it one if it has none;
// false where it cannot: a code beyond the direct index, or more classes
// than a mask holds.
bool RemingtonWriter::Workings::Tables::AddClass(uint64_t& classes, CodePoint code) {
  if (code < 0 || code >= kLowCodes) return false;
  uint8_t& codeClass = nextClass[code];
  if (codeClass == 0) {
    if (nextClassCount == 64) return false;
    codeClass = static_cast<uint8_t>(nextClassCount++);
  }
  classes |= uint64_t{1} << codeClass;
  return true;
}

// The row of choices that picks the glyph's form by the cluster's last
// byte, as RemGlyph::After does; 0 when no row is left.
uint8_t RemingtonWriter::Workings::Tables::ChoicesOf(const RemGlyph& glyph) {
  GlyphChoices row{};
  for (std::size_t byte = 0; byte < 256; ++byte) {
    const std::string& form = glyph.After(static_cast<char>(byte));
    row[byte + 1] = &form == &glyph.second ? 2 : &form == &glyph.alternative ? 1 : 0;
  }
  const auto found = std::ranges::find(choices, row);
  if (found != choices.end()) return static_cast<uint8_t>(found - choices.begin());
  if (choices.size() > 255) return 0;
  choices.push_back(row);
  return static_cast<uint8_t>(choices.size() - 1);
}

const RemingtonWriter::Workings::Step& RemingtonWriter::Workings::Tables::StepOf(CodePoint code) const {
  const auto low = static_cast<uint32_t>(code);
  return low < static_cast<uint32_t>(kLowCodes) ? *lowSteps[low] : steps[0];
}

// The follower step for `next` at `index`, or one handed back.
const RemingtonWriter::Workings::Step& RemingtonWriter::Workings::FollowerStep(const Tables& tables, const Step& step,
                                                                               CodePoint next,
                                                                               std::size_t index) const {
  for (std::size_t n = step.followers; n < step.followers + step.followerCount; ++n) {
    const Step& follower = tables.followerSteps[n].second;
    if (tables.followerSteps[n].first == next) {
      if (follower.laterClasses == 0 && !follower.consonantAfter) return follower;
      const CodePoint after = codes_->At(index + 2);
      const bool chosen = (follower.laterClasses & tables.NextClassBit(after)) == 0 &&
                          (!follower.consonantAfter || IsConsonant(after));
      return chosen ? follower : tables.steps[0];
    }
  }
  return tables.steps[0];
}

uint64_t RemingtonWriter::Workings::Tables::NextClassBit(CodePoint next) const {
  const auto low = static_cast<uint32_t>(next);
  return uint64_t{1} << (low < static_cast<uint32_t>(kLowCodes) ? nextClass[low] : 0);
}

// ---- Writing: the syllable ----

void RemingtonWriter::Workings::Syllable::Insert(Bound slot, std::string_view glyph) {
  char* const at = bytes + ends[slot];
  std::memmove(at + glyph.size(), at, ends[kFinalEnd] - ends[slot]);
  std::copy(glyph.begin(), glyph.end(), at);
  for (std::size_t bound = slot; bound < kBoundCount; ++bound) ends[bound] += glyph.size();
}

void RemingtonWriter::Workings::Syllable::FlushIf(bool flush) {
  if (!flush) return;
  ends.fill(ends[kFinalEnd]);
  half = rephWaits = clusterStart = false;
}

void RemingtonWriter::Workings::Syllable::Clear(Bound slot) {
  const std::size_t count = ends[slot] - ends[slot - 1];
  std::memmove(bytes + ends[slot - 1], bytes + ends[slot], ends[kFinalEnd] - ends[slot]);
  for (std::size_t bound = slot; bound < kBoundCount; ++bound) ends[bound] -= count;
}

// The syllable_ packed for the compiled scan; false when it is too long.
bool RemingtonWriter::Workings::Pack(PackedSyllable& packed) const {
  using Packed = PackedSyllable;
  const Syllable& syllable = syllable_;
  const std::size_t start = syllable.ends[kClosedEnd];
  if (syllable.ends[kFinalEnd] - start > Packed::kLaneMask) return false;
  packed.start = start;
  packed.lanes = Packed::kAlways | (syllable.half ? Packed::kHalf : 0) | (syllable.rephWaits ? Packed::kRephWaits : 0) |
                 (syllable.clusterStart ? Packed::kClusterStart : 0);
  for (std::size_t bound = kPreBaseEnd; bound < kBoundCount; ++bound) {
    packed.lanes |= uint64_t{syllable.ends[bound] - start} << Packed::ShiftOf(static_cast<Bound>(bound));
  }
  return true;
}

void RemingtonWriter::Workings::Unpack(const PackedSyllable& packed) {
  using Packed = PackedSyllable;
  Syllable& syllable = syllable_;
  syllable.ends[kClosedEnd] = packed.start;
  for (std::size_t bound = kPreBaseEnd; bound < kBoundCount; ++bound) {
    syllable.ends[bound] = packed.start + packed.End(static_cast<Bound>(bound));
  }
  syllable.half = (packed.lanes & Packed::kHalf) != 0;
  syllable.rephWaits = (packed.lanes & Packed::kRephWaits) != 0;
  syllable.clusterStart = (packed.lanes & Packed::kClusterStart) != 0;
}

void RemingtonWriter::Workings::Add(Bound slot, std::string_view glyph) {
  KeepRoom(glyph.size());
  syllable_.Insert(slot, glyph);
}

void RemingtonWriter::Workings::FlushUnlessHalf() { syllable_.FlushIf(!syllable_.half); }

void RemingtonWriter::Workings::KeepRoom(std::size_t count) {
  Syllable& syllable = syllable_;
  const std::size_t room = stage_.size() - 1;
  if (syllable.ends[kFinalEnd] + count <= room) return;
  Unstage();
  const std::size_t needed = syllable.ends[kFinalEnd] + count;
  if (2 * needed > room) {
    stage_.resize(2 * needed + 1);
    syllable.bytes = stage_.data() + 1;
  }
}

// Hands the closed bytes to the output and moves the syllable to the front.
void RemingtonWriter::Workings::Unstage() {
  Syllable& syllable = syllable_;
  const std::size_t closed = syllable.ends[kClosedEnd];
  output_->Append(std::string_view(syllable.bytes, closed));
  std::memmove(syllable.bytes, syllable.bytes + closed, syllable.ends[kFinalEnd] - closed);
  for (std::size_t& end : syllable.ends) end -= closed;
}

// ---- Writing: the scan ----

std::string RemingtonWriter::Workings::Convert(const CodeStream& codes, BadCharacterReporter& reporter) {
  codes_ = &codes;
  // Most codes take one byte or none; a few signs take two.
  tessaron::ChunkedText output(2 * codes.MostCodes());
  output.DrainTo(drain_);
  output_ = &output;
  syllable_ = Syllable{stage_.data() + 1};
  LineTracker place;
  if (shape_ == CoreShape::kRules) {
    const Tables& tables = tables_;
    for (std::size_t i = 0; codes.Has(i);) i = RuleStep(tables, i, reporter, place);
  } else {
    ScanCompiled(reporter, place);
  }
  Flush();
  Unstage();
  codes_ = nullptr;
  output_ = nullptr;
  return output.Take();
}

// The scan on compiled steps, with the syllable packed in a local copy
// that the bytes it writes cannot alias; codes whose step is handed back, or whose
// next codes or a waiting reph choose another, are handed back to the rules,
// and so is every code while the syllable is long or the block near full.
KEEP_SCALAR void RemingtonWriter::Workings::ScanCompiled(BadCharacterReporter& reporter, LineTracker& place) {
  const CodeStream& codes = *codes_;
  const Tables& tables = tables_;
  PackedSyllable syllable;
  LineTracker line = place;
  char* bytes = nullptr;
  std::size_t roomEnd = 0;  // packed steps run while the syllable starts before it; 0: not packed
  const auto repack = [&] {
    roomEnd = Pack(syllable) ? stage_.size() - kPackedRoom : 0;
    bytes = syllable_.bytes;
  };
  // Writes the code at `i`, `next` after it, and moves `i` past the codes
  // it takes; false where it was handed back, which may decode further.
  const auto advance = [&](std::size_t& i, CodePoint code, CodePoint next) {
    const Step* step = &tables.StepOf(code);
    if ((step->nextClasses & tables.NextClassBit(next)) != 0) [[unlikely]]
      step = &FollowerStep(tables, *step, next, i);
    if (((syllable.lanes & step->slowBits) != 0) | (syllable.start >= roomEnd)) [[unlikely]] {
      if (roomEnd != 0) Unpack(syllable);
      KeepRoom(kPackedRoom);
      place = line;
      i = RuleStep(tables, i, reporter, place);
      line = place;
      repack();
      return false;
    }
    ApplyStep(tables, syllable, bytes, *step);
    i += 1 + step->takes;
    line.EndLines(step->lineBreak, static_cast<int64_t>(i));
    return true;
  };
  repack();
  for (std::size_t i = 0; codes.Has(i);) {
    // While the two codes after one are decoded too, the codes are read
    // straight from the decoded ones; the rest through the stream.
    const std::span<const CodePoint> decoded = codes.From(i);
    const std::size_t first = i;
    while (i + 2 < first + decoded.size() && advance(i, decoded[i - first], decoded[i + 1 - first])) {
    }
    if (codes.Has(i)) advance(i, codes[i], codes.At(i + 1));
  }
  if (roomEnd != 0) Unpack(syllable);
  place = line;
}

// The step on the packed syllable: the flush, the glyph chosen by the
// cluster's last byte and put with a block of the later slots' bytes as
// fixed-size copies, where those are few, and the lanes and flags moved.
void RemingtonWriter::Workings::ApplyStep(const Tables& tables, PackedSyllable& syllable, char* bytes,
                                          const Step& step) {
  using Packed = PackedSyllable;
  // All ones where the syllable stays open, none where it closes.
  const uint64_t kept = 0 - uint64_t{((syllable.lanes ^ Packed::kHalf) & step.flushBits) == 0};
  syllable.start += syllable.End(kFinalEnd) & ~kept;
  syllable.lanes = (syllable.lanes & kept) | Packed::kAlways;
  const uint64_t clusterHolds = uint64_t{syllable.End(kClusterEnd) != syllable.End(kPreBaseEnd)};
  const Glyph& glyph = step.glyphs[step.choices == 0 ? 0 : ChoiceAt(tables, syllable, bytes, step)];
  const std::size_t offset = syllable.lanes >> step.laneShift & step.offsetMask;
  char* const at = bytes + syllable.start + offset;
  const std::size_t later = syllable.End(kFinalEnd) - offset;
  if (later <= kTailBlock) [[likely]] {
    std::array<char, kTailBlock> block;
    std::memcpy(block.data(), at, kTailBlock);
    std::memcpy(at, glyph.data(), kGlyphRoom);
    std::memcpy(at + step.length, block.data(), kTailBlock);
  } else {
    std::memmove(at + step.length, at, later);
    std::memcpy(at, glyph.data(), step.length);
  }
  syllable.start += step.closedLength;
  syllable.lanes = ((syllable.lanes + step.laneAdds) & step.keptBits) | step.setBits |
                   Packed::kClusterStart * ((clusterHolds ^ 1) & uint64_t{step.startsCluster});
}

// Which of the step's glyphs the cluster's last byte picks.
std::size_t RemingtonWriter::Workings::ChoiceAt(const Tables& tables, const PackedSyllable& syllable, const char* bytes,
                                                const Step& step) {
  const std::size_t clusterEnd = syllable.End(kClusterEnd);
  if (clusterEnd == syllable.End(kPreBaseEnd)) return 0;
  return tables.choices[step.choices][std::size_t{static_cast<uint8_t>(bytes[syllable.start + clusterEnd - 1])} + 1];
}

// ---- Writing: the rules ----

// One code written by the rules: reported, or its step chosen by its row
// and the codes after it and applied by its action. Returns the index after
// the codes it took.
std::size_t RemingtonWriter::Workings::RuleStep(const Tables& tables, std::size_t i, BadCharacterReporter& reporter,
                                                LineTracker& place) {
  const CodePoint code = (*codes_)[i];
  const std::optional<std::size_t> position = tables.PositionOf(code);
  const Choice choice = position ? Choose(i, code, tables.table.valueAt(*position), tables.followers[*position])
                                 : Choice{nullptr, false};
  if (code < 0 || choice.step == nullptr || choice.step->action == kWriteUntransformable) {
    Add(kClusterEnd,
        reporter.Report({int64_t{code}, place.line(), place.start(), static_cast<int64_t>(i) + 1, code < 0}));
    return i + 1;
  }
  i += 1 + Apply(choice, i, code);
  if (choice.step->action == kWriteLineBreak) place.EndAt(static_cast<int64_t>(i));
  return i;
}

std::optional<CodePoint> RemingtonWriter::Workings::At(std::size_t index) const {
  return codes_->Has(index) ? std::optional<CodePoint>((*codes_)[index]) : std::nullopt;
}

// The step a code takes: its default, or the alternative that the codes
// after it ask for (a half form or reph before the virama, a form fused with
// the anusvara or a waiting reph), or the row of a follower (a ligature, a
// subscript form, CR LF).
RemingtonWriter::Workings::Choice RemingtonWriter::Workings::Choose(std::size_t i, CodePoint code,
                                                                    const RemWriteRow& row,
                                                                    const FollowerList& followers) const {
  const Syllable& syllable = syllable_;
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
      } else if (IsConsonant(At(i + 2)) && (!syllable.half || syllable.Empty(kRephEnd))) {
        // A reph needs the consonant it stands on, and a syllable holds one
        // reph; else ra stays whole, with the virama or a subscript ra.
        take(row.second);
      }
    }
  } else if (next == kAnusvara) {
    const int action = choice.step->action;
    if ((action == kWriteSign && Is(row.third, kWriteSignAnusvara)) ||
        (action == kWritePreBase && Is(row.third, kWritePreBaseAnusvara) && syllable.clusterStart) ||
        (action == kWriteStem && Is(row.third, kWriteStemAnusvara))) {
      take(row.third);
    }
  } else if (code == kAnusvara && syllable.rephWaits && row.second) {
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
  } else if (syllable.rephWaits &&
             (action == kWriteSign || action == kWriteSignAnusvara ||
              ((action == kWritePreBase || action == kWritePreBaseAnusvara) && syllable.clusterStart))) {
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
const std::string& RemingtonWriter::Workings::GlyphOf(const RemStep& step) const {
  const RemGlyph& glyph = step.glyph;
  switch (step.action) {
    case kWriteSign:
    case kWriteSubscript: return glyph.After(syllable_.Last(kClusterEnd));
    case kWriteFinal: {
      const std::string& bySign = glyph.After(syllable_.Last(kSignEnd));
      return &bySign != &glyph.glyph ? bySign : glyph.After(syllable_.Last(kRephEnd));
    }
    default: return glyph.glyph;
  }
}

// Applies the step; returns how many codes after the current one it took.
std::size_t RemingtonWriter::Workings::Apply(const Choice& choice, std::size_t i, CodePoint code) {
  Syllable& syllable = syllable_;
  const std::string& g = GlyphOf(*choice.step);
  const int action = choice.step->action;
  // clang-format off
  switch (action) {
    case kWriteCopy: {
      Flush();
      const char byte = static_cast<char>(code);
      Add(kClosedEnd, std::string_view(&byte, 1));
      return 0;
    }
    case kWriteCluster: Flush(); Add(kClusterEnd, g); return 0;
    case kWriteSign:
    case kWriteStem: Add(kSignEnd, g); return 0;
    case kWriteSignAnusvara:
    case kWriteStemAnusvara: Add(kSignEnd, g); return 1;
    case kWriteSignReph:
    case kWriteSignRephAnusvara:
      syllable.Clear(kRephEnd);
      Add(kRephEnd, g);
      syllable.rephWaits = false;
      return action == kWriteSignRephAnusvara ? 1 : 0;
    case kWritePreBase: Add(kPreBaseEnd, g); return 0;
    case kWritePreBaseAnusvara: Add(kPreBaseEnd, g); return 1;
    case kWritePreBaseReph:
    case kWritePreBaseRephAnusvara:
      Add(kPreBaseEnd, g);
      syllable.Clear(kRephEnd);
      syllable.rephWaits = false;
      return action == kWritePreBaseRephAnusvara ? 1 : 0;
    case kWriteAnusvara: Add(kAnusvaraEnd, g); return 0;
    case kWriteConsonant:
    case kWriteLigature:
    case kWriteTripleLigature:
      FlushUnlessHalf();
      syllable.clusterStart = syllable.Empty(kClusterEnd);
      Add(kClusterEnd, g);
      syllable.half = false;
      return action == kWriteConsonant ? 0 : action == kWriteLigature ? 2 : 4;
    case kWriteHalf:
      FlushUnlessHalf();
      Add(kClusterEnd, g);
      syllable.half = true;
      return At(i + 1) == kVirama ? 1 : 0;
    case kWriteHalfLigature: FlushUnlessHalf(); Add(kClusterEnd, g); syllable.half = true; return 3;
    case kWriteFused: FlushUnlessHalf(); Add(kClusterEnd, g); syllable.half = false; return 1;
    case kWriteSubscript: Add(kClusterEnd, g); syllable.clusterStart = false; return 1;
    case kWriteVirama: Add(kClusterEnd, g); syllable.half = true; return 0;
    case kWriteReph:
      FlushUnlessHalf();
      Add(kRephEnd, g);
      syllable.half = true;
      syllable.rephWaits = true;
      return 1;
    case kWriteRephAnusvara:
      syllable.Clear(kRephEnd);
      Add(kAnusvaraEnd, g);
      syllable.rephWaits = false;
      return 0;
    case kWriteEyelash: FlushUnlessHalf(); Add(kClusterEnd, g); syllable.half = true; return 1;
    case kWriteNukta: Add(kClusterEnd, g); return 0;
    case kWritePunctuation: Flush(); Add(kClosedEnd, g); return 0;
    case kWriteFinal: Add(kFinalEnd, g); return 0;
    case kWriteLineBreak: Flush(); Add(kClosedEnd, g); return choice.fromFollower ? 1 : 0;
    default: return 0;  // nothing
  }
  // clang-format on
}

// ---- The cores ---------------------------------------------------------------

RemingtonReader::RemingtonReader(RemReadTable table, CoreShape shape)
    : workings_(std::make_unique<Workings>(std::move(table), shape)) {}
RemingtonReader::RemingtonReader(std::unique_ptr<Workings> workings) : workings_(std::move(workings)) {}
RemingtonReader RemingtonReader::OfFont(int nRemType) {
  return RemingtonReader(std::make_unique<Workings>(Workings::CompiledTables(nRemType), CoreShape::kScan));
}
RemingtonReader::RemingtonReader(RemingtonReader&&) noexcept = default;
RemingtonReader::~RemingtonReader() = default;
std::string RemingtonReader::Convert(std::string_view input, BadCharacterReporter& reporter) {
  return workings_->Convert(input, reporter);
}
void RemingtonReader::DrainOutputTo(const tessaron::TextDrain* drain) { workings_->DrainOutputTo(drain); }
LongestMatch::Hit RemingtonReader::KeyAt(std::string_view input, std::size_t offset) const {
  return workings_->KeyAt(input, offset);
}

RemingtonWriter::RemingtonWriter(RemWriteTable table, CoreShape shape)
    : workings_(std::make_unique<Workings>(std::move(table), shape)) {}
RemingtonWriter::RemingtonWriter(std::unique_ptr<Workings> workings) : workings_(std::move(workings)) {}
RemingtonWriter RemingtonWriter::OfFont(int nRemType) {
  return RemingtonWriter(std::make_unique<Workings>(Workings::CompiledTables(nRemType), CoreShape::kScan));
}
RemingtonWriter::RemingtonWriter(RemingtonWriter&&) noexcept = default;
RemingtonWriter::~RemingtonWriter() = default;
std::string RemingtonWriter::Convert(const CodeStream& codes, BadCharacterReporter& reporter) {
  return workings_->Convert(codes, reporter);
}
void RemingtonWriter::DrainOutputTo(const tessaron::TextDrain* drain) { workings_->DrainOutputTo(drain); }
std::optional<std::size_t> RemingtonWriter::PositionOf(CodePoint code) const { return workings_->PositionOf(code); }
const RemFollowerRow* RemingtonWriter::FollowerAt(std::size_t position, CodePoint code) const {
  return workings_->FollowerAt(position, code);
}

}  // namespace veltrana
