#include "EntityCoding.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "HtmlEntityTables.h"
#include "RoutineKit.h"
#include "TessaronHtml.h"
#include "TessaronMemory.h"
#include "TessaronU16.h"
#include "TessaronU8.h"
#include "TextFiles.h"

namespace veltrana {
namespace {

using tessaron::CodePointArray;

// nEntDType and nEntHType.
enum Direction : int { kToEntities = 1, kFromEntities = 2 };
enum NumberBase : int { kHexadecimal = 1, kDecimal = 2 };

constexpr CodePoint kAmpersand = '&';
constexpr CodePoint kSemicolon = ';';

// ---- Unicode to entity codes -------------------------------------------------

// The name written for each code point and pair of code points that has
// one: with all names the first name of each row of the entity tables, else
// only the four of ENTITYCODECHARSLOW.
class WrittenNames {
  static constexpr std::uint16_t kNone = 0;

 public:
  explicit WrittenNames(bool allNames) {
    if (!allNames) {
      const KeyedMap<std::string> low = ENTITYCODECHARSLOW();
      CodePoint highest = 0;
      for (const auto& [code, name] : low) highest = std::max(highest, std::get<CodePoint>(code));
      byCode_ = ZeroedArray<Entry>(static_cast<std::size_t>(highest) + 1);
      for (const auto& [code, name] : low) Add(std::get<CodePoint>(code), name);
      return;
    }
    const std::vector<EntityCharRow> rows = ENTITYCODECHARS();
    const std::vector<EntityPairRow> pairs = ENTITYCODECHARS2();
    CodePoint highest = 0;
    for (const EntityCharRow& row : rows) highest = std::max(highest, row.code);
    for (const EntityPairRow& row : pairs) highest = std::max(highest, row.first);
    byCode_ = ZeroedArray<Entry>(static_cast<std::size_t>(highest) + 1);
    for (const EntityCharRow& row : rows) Add(row.code, row.names.front());
    for (const EntityPairRow& row : pairs) AddPair(row.first, row.second, row.names.front());
  }

  // What a code point has: a name alone, and whether it begins a named
  // pair.
  struct Entry {
    std::uint16_t name = kNone;  // its number (Keep)
    bool beginsPair = false;
  };

  Entry EntryOf(int32_t code) const {
    if (code < 0 || static_cast<std::size_t>(code) >= byCode_.size()) return {};
    return byCode_[static_cast<std::size_t>(code)];
  }

  // The name of an entry; nullptr when it has none.
  const std::string* NameOf(Entry entry) const { return entry.name == kNone ? nullptr : &names_[entry.name - 1]; }

  // The name of `first` followed by `second`; nullptr when the two have none.
  const std::string* OfPair(int32_t first, int32_t second) const {
    const auto seconds = pairs_.find(first);
    if (seconds == pairs_.end()) return nullptr;
    for (const auto& [code, name] : seconds->second) {
      if (code == second) return &names_[name - 1];
    }
    return nullptr;
  }

  std::size_t LongestName() const {
    std::size_t longest = 0;
    for (const std::string& name : names_) longest = std::max(longest, name.size());
    return longest;
  }

 private:
  Entry& Slot(CodePoint code) { return byCode_[static_cast<std::size_t>(code)]; }

  // The name's number: its place in names_ plus one (kNone: no name).
  std::uint16_t Keep(const std::string& name) {
    names_.push_back(name);
    return static_cast<std::uint16_t>(names_.size());
  }

  void Add(CodePoint code, const std::string& name) { Slot(code).name = Keep(name); }

  void AddPair(CodePoint first, CodePoint second, const std::string& name) {
    Slot(first).beginsPair = true;
    pairs_[first].emplace_back(second, Keep(name));
  }

  std::vector<std::string> names_;
  ZeroedArray<Entry> byCode_;  // by code point, up to the highest that has a name
  std::unordered_map<CodePoint, std::vector<std::pair<CodePoint, std::uint16_t>>> pairs_;
};

// The longest numeric reference of one UTF-16 unit: "&#xFFFF;", "&#65535;";
// a supplementary character ("&#x0010FFFF;") takes two units.
constexpr std::size_t kMostNumericBytesPerUnit = 8;

// Writes the references text code point by code point. A code point that
// begins a named pair waits for the next one.
class EntityWriter {
 public:
  EntityWriter(const WrittenNames& names, bool decimal, std::size_t expectedBytes, const tessaron::TextDrain* drain)
      : names_(names), decimal_(decimal), out_(expectedBytes) {
    out_.DrainTo(drain);
  }

  // Inlined into the walk over the input: the rare cases are out of line.
  [[gnu::always_inline]] void Put(int32_t code) {
    if (pending_) [[unlikely]] return PutAfterPending(code);
    const WrittenNames::Entry entry = names_.EntryOf(code);
    if (entry.beginsPair) [[unlikely]] {
      pending_ = code;
      return;
    }
    WriteAlone(code, entry);
  }

  std::string Finish() {
    if (pending_) WriteAlone(*pending_, names_.EntryOf(*pending_));
    pending_.reset();
    return out_.Take();
  }

 private:
  static bool StaysByte(int32_t code) {
    return (code >= ' ' && code <= '~') || code == '\t' || code == '\n' || code == '\f' || code == '\r';
  }

  [[gnu::noinline]] void PutAfterPending(int32_t code) {
    const int32_t first = *pending_;
    pending_.reset();
    if (const std::string* name = names_.OfPair(first, code)) return WriteName(*name);
    WriteAlone(first, names_.EntryOf(first));
    Put(code);
  }

  [[gnu::always_inline]] void WriteAlone(int32_t code, WrittenNames::Entry entry) {
    if (const std::string* name = names_.NameOf(entry)) [[unlikely]] return WriteName(*name);
    if (StaysByte(code)) return out_.Put(static_cast<char>(code));
    // A unit that did not decode has no number of its own.
    WriteNumber(code < 0 ? static_cast<int32_t>(tessaron::kReplacementChar) : code);
  }

  [[gnu::noinline]] void WriteName(const std::string& name) {
    out_.Put('&');
    out_.Append(name);
    out_.Put(';');
  }

  static char HexDigit(int32_t bits) { return "0123456789ABCDEF"[bits & 0xF]; }

  // "&#x" + DECTOHEX(code) + ";" or "&#" + decimal digits + ";". The four
  // hexadecimal digits of most characters are put at once.
  [[gnu::always_inline]] void WriteNumber(int32_t code) {
    if (!decimal_ && code > 0xFF && code <= 0xFFFF) [[likely]] {
      return out_.Put('&', '#', 'x', HexDigit(code >> 12), HexDigit(code >> 8), HexDigit(code >> 4), HexDigit(code),
                      ';');
    }
    WriteAnyNumber(code);
  }

  [[gnu::noinline]] void WriteAnyNumber(int32_t code) {
    char text[16] = {'&', '#'};
    char* end = text + 2;
    if (decimal_) {
      end = std::to_chars(end, text + sizeof text, code).ptr;
    } else {
      *end++ = 'x';
      const int width = code <= 0xFF ? 2 : code <= 0xFFFF ? 4 : 8;
      for (int shift = 4 * (width - 1); shift >= 0; shift -= 4) *end++ = HexDigit(code >> shift);
    }
    *end++ = ';';
    out_.Append(std::string_view(text, static_cast<std::size_t>(end - text)));
  }

  const WrittenNames& names_;
  const bool decimal_;
  std::optional<int32_t> pending_;
  tessaron::ChunkedText out_;
};

// The input's code points handed to `put` one by one, walked where they lie:
// UTF-16LE text, or standard UTF-8, which the front end passes on as it was
// read (with the status texts of its conversion already shown) and whose
// mark is no character of the text. Any other type is read into a list.
template <class Put>
void WalkInput(const Sys& sys, Put&& put) {
  std::string_view text = InputBytes(sys);
  if (sys.nInType == FILE_UTF16LE) {
    tessaron::U16WalkPlain<tessaron::ByteOrder::Little>(text, put);
    return;
  }
  if (sys.nInType == FILE_UTF8) {
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    const auto putAscii = [&put](std::string_view run) {
      for (const char c : run) put(static_cast<int32_t>(static_cast<unsigned char>(c)));
    };
    tessaron::U8WalkLenient(text, putAscii, put);
    return;
  }
  for (const int32_t code : UNICODE2ARRAY(text, sys.nInType, false)) put(code);
}

void ToEntities(const RoutineRun& run) {
  Sys& sys = run.sys();
  sys.cInFont = "UDev";
  run.SetOutput(FILE_ASCII, true, "Ansi");
  const WrittenNames names(sys.lEntCType);
  // Every unit of the input (an odd last byte counts as one) gives at most
  // a name or a numeric reference.
  const std::size_t units = InputBytes(sys).size() / 2 + 1;
  EntityWriter writer(names, sys.nEntHType == kDecimal,
                      units * std::max(kMostNumericBytesPerUnit, names.LongestName() + 2), OutputDrain(sys));
  run.InProgress();
  WalkInput(sys, [&writer](int32_t code) { writer.Put(code); });
  sys.cOutBuff = writer.Finish();
}

// ---- Entity codes to Unicode --------------------------------------------------

bool IsAsciiDigit(CodePoint code) { return code >= '0' && code <= '9'; }
bool IsAsciiHexDigit(CodePoint code) {
  return IsAsciiDigit(code) || (code >= 'A' && code <= 'F') || (code >= 'a' && code <= 'f');
}
bool IsAsciiAlphanumeric(CodePoint code) {
  return IsAsciiDigit(code) || (code >= 'A' && code <= 'Z') || (code >= 'a' && code <= 'z');
}

// The characters every name of the entity tables stands for: one code point
// or a pair.
class NameReader {
 public:
  NameReader() {
    for (const EntityCharRow& row : ENTITYCODECHARS()) {
      for (const std::string& name : row.names) characters_.emplace(name, CodePointArray{row.code});
    }
    for (const EntityPairRow& row : ENTITYCODECHARS2()) {
      for (const std::string& name : row.names) characters_.emplace(name, CodePointArray{row.first, row.second});
    }
  }

  const CodePointArray* Find(const std::string& name) const {
    const auto found = characters_.find(name);
    return found == characters_.end() ? nullptr : &found->second;
  }

 private:
  std::unordered_map<std::string, CodePointArray> characters_;
};

// Replaces the references of a code list by their characters.
class EntityReader {
 public:
  CodePointArray Read(const CodePointArray& codes) {
    codes_ = &codes;
    CodePointArray out;
    out.reserve(codes.size());
    for (std::size_t i = 0; i < codes.size();) {
      const std::optional<std::size_t> after = codes[i] == kAmpersand ? Reference(i + 1, out) : std::nullopt;
      if (after) {
        i = *after;
      } else {
        // No reference: the "&" stays, and what follows it is read as text.
        out.push_back(codes[i++]);
      }
    }
    return out;
  }

 private:
  // The reference whose body starts at `from`, just after an "&": appends
  // its characters and returns the position after it (and its ";"), or
  // nothing when no reference starts there.
  std::optional<std::size_t> Reference(std::size_t from, CodePointArray& out) const {
    if (At(from) == '#') {
      const bool hexadecimal = At(from + 1) == 'x' || At(from + 1) == 'X';
      return Number(hexadecimal ? from + 2 : from + 1, hexadecimal, out);
    }
    const std::size_t end = RunEnd(from, IsAsciiAlphanumeric);
    if (end == from) return std::nullopt;
    const CodePointArray* characters = names_.Find(AsciiText(from, end));
    if (!characters) return std::nullopt;
    out.insert(out.end(), characters->begin(), characters->end());
    return AfterSemicolon(end);
  }

  // The digits from `from` on; U+0000 and what lies above Unicode become
  // U+FFFD.
  std::optional<std::size_t> Number(std::size_t from, bool hexadecimal, CodePointArray& out) const {
    const std::size_t end = RunEnd(from, hexadecimal ? IsAsciiHexDigit : IsAsciiDigit);
    if (end == from) return std::nullopt;
    const int64_t value = tessaron::HtmlReferenceValue(AsciiText(from, end), hexadecimal ? 16 : 10);
    out.push_back(static_cast<CodePoint>(value == 0 ? tessaron::kReplacementChar : value));
    return AfterSemicolon(end);
  }

  // The code at `position`; -1 past the end.
  CodePoint At(std::size_t position) const { return position < codes_->size() ? (*codes_)[position] : -1; }

  template <class Test>
  std::size_t RunEnd(std::size_t from, Test&& test) const {
    std::size_t end = from;
    while (end < codes_->size() && test((*codes_)[end])) ++end;
    return end;
  }

  std::size_t AfterSemicolon(std::size_t end) const { return At(end) == kSemicolon ? end + 1 : end; }

  // The codes from `from` to `end`, all ASCII, as a text.
  std::string AsciiText(std::size_t from, std::size_t end) const {
    std::string text;
    text.reserve(end - from);
    for (std::size_t k = from; k < end; ++k) text += static_cast<char>((*codes_)[k]);
    return text;
  }

  const NameReader names_;
  const CodePointArray* codes_ = nullptr;
};

void FromEntities(const RoutineRun& run) {
  Sys& sys = run.sys();
  sys.cInFont = "Ansi";
  run.SetOutput(FILE_UTF16LE, true, "UDev");
  const CodePointArray codes = UNICODE2ARRAY(InputBytes(sys), sys.nInType, true);
  run.InProgress();
  sys.cOutBuff = ARRAY2UNICODE(EntityReader().Read(codes), FILE_UTF16LE, true);
}

}  // namespace

void ENTITYCODE(Sys& oSys) {
  const RoutineRun run(oSys);
  if (oSys.nEntDType == kFromEntities) {
    FromEntities(run);
  } else {
    ToEntities(run);
  }
  run.Completed();
}

}  // namespace veltrana
