#include "EntityCoding.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "CompiledOnce.h"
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
    if (pending_) [[unlikely]]
      return PutAfterPending(code);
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
    if (const std::string* name = names_.NameOf(entry)) [[unlikely]]
      return WriteName(*name);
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

// The code points of a text of file type `type` handed to `put` one by one,
// as UNICODE2ARRAY lists them: UTF-16LE and UTF-8 are walked where they lie,
// any other type is read into a list.
template <class Put>
void WalkCodes(std::string_view text, int type, Put&& put) {
  if (type == FILE_UTF16LE) {
    tessaron::U16WalkPlain<tessaron::ByteOrder::Little>(text, put);
    return;
  }
  if (type == FILE_UTF8) {
    const auto putAscii = [&put](std::string_view run) {
      for (const char c : run) put(static_cast<int32_t>(static_cast<unsigned char>(c)));
    };
    tessaron::U8WalkLenient(text, putAscii, put);
    return;
  }
  for (const int32_t code : UNICODE2ARRAY(text, type, false)) put(code);
}

// The input's code points: UTF-16LE text, or standard UTF-8, which the front
// end passes on as it was read (with the status texts of its conversion
// already shown) and whose mark is no character of the text.
template <class Put>
void WalkInput(const Sys& sys, Put&& put) {
  std::string_view text = InputBytes(sys);
  if (sys.nInType == FILE_UTF8 && text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  WalkCodes(text, sys.nInType, put);
}

void ToEntities(const RoutineRun& run) {
  Sys& sys = run.sys();
  sys.cInFont = "UDev";
  run.SetOutput(FILE_ASCII, true, "Ansi");
  const bool allNames = sys.lEntCType;
  const auto& names = CompiledOnce<WrittenNames>(allNames, [allNames] { return WrittenNames(allNames); });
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

  std::size_t LongestName() const {
    std::size_t longest = 0;
    for (const auto& [name, characters] : characters_) longest = std::max(longest, name.size());
    return longest;
  }

 private:
  std::unordered_map<std::string, CodePointArray> characters_;
};

// Replaces the references of a text by their characters, taking its code
// points one by one and holding no more of a reference than a name can be
// long: a text of any length is read in one pass.
//
// A reference starts with "&": "&#" and decimal digits, "&#x" or "&#X" and
// hexadecimal digits, or a name of the tables (letters and digits, all of
// them); a ";" after it is part of it. Where none starts, the "&" and what
// was read after it stay as text, and reading goes on at the character that
// ended it.
class EntityReader {
 public:
  explicit EntityReader(tessaron::Utf16LeWriter& out)
      : out_(out),
        names_(CompiledOnce<NameReader>(0, [] { return NameReader(); })),
        longestName_(names_.LongestName()) {}

  void Put(CodePoint code) {
    switch (state_) {
      case State::kText:
        if (code == kEndOfText) return;
        if (code != kAmpersand) return out_.Put(code);
        read_.assign(1, kAmpersand);
        state_ = State::kAfterAmpersand;
        return;
      case State::kAfterAmpersand:
        if (code == '#') {
          read_ += '#';
          state_ = State::kHash;
          return;
        }
        if (!IsAsciiAlphanumeric(code)) return GiveUp(code);
        state_ = State::kName;
        return PutNameCharacter(code);
      case State::kHash:
        digits_ = 0;
        significant_.clear();
        if (code != 'x' && code != 'X') {
          state_ = State::kDecimal;
          return PutDigit(code);
        }
        read_ += static_cast<char>(code);
        state_ = State::kHexadecimal;
        return;
      case State::kDecimal:
      case State::kHexadecimal: return PutDigit(code);
      case State::kName: return PutNameCharacter(code);
      case State::kLongName:
        if (IsAsciiAlphanumeric(code)) return out_.Put(code);
        state_ = State::kText;
        return Put(code);
    }
  }

  // The end of the text ends a reference as any other character would.
  void Finish() { Put(kEndOfText); }

 private:
  enum class State { kText, kAfterAmpersand, kHash, kDecimal, kHexadecimal, kName, kLongName };
  // No code point of any text.
  static constexpr CodePoint kEndOfText = std::numeric_limits<CodePoint>::min();

  void PutDigit(CodePoint code) {
    const bool hexadecimal = state_ == State::kHexadecimal;
    if (hexadecimal ? IsAsciiHexDigit(code) : IsAsciiDigit(code)) {
      ++digits_;
      // Leading zeros add nothing, and past kSignificantDigits the number
      // is above Unicode whatever follows.
      if ((code != '0' || !significant_.empty()) && significant_.size() < kSignificantDigits) {
        significant_.push_back(static_cast<char>(code));
      }
      return;
    }
    if (digits_ == 0) return GiveUp(code);
    out_.Put(static_cast<CodePoint>(ReferenceValue()));
    EndReference(code);
  }

  void PutNameCharacter(CodePoint code) {
    if (IsAsciiAlphanumeric(code)) {
      if (read_.size() - 1 < longestName_) {
        read_.push_back(static_cast<char>(code));
        return;
      }
      // Longer than any name: no reference, and the rest of the run is text.
      PutRead();
      out_.Put(code);
      state_ = State::kLongName;
      return;
    }
    const CodePointArray* characters = names_.Find(Name());
    if (!characters) return GiveUp(code);
    for (const CodePoint character : *characters) out_.Put(character);
    EndReference(code);
  }

  // U+0000 and what lies above Unicode become U+FFFD.
  int64_t ReferenceValue() const {
    if (significant_.empty()) return tessaron::kReplacementChar;
    return tessaron::HtmlReferenceValue(significant_, state_ == State::kHexadecimal ? 16 : 10);
  }

  std::string Name() const { return read_.substr(1); }

  // No reference: what was read stays as text, and `code` is read again.
  void GiveUp(CodePoint code) {
    PutRead();
    state_ = State::kText;
    Put(code);
  }

  // The reference ended at `code`: a ";" is part of it, anything else is
  // read again.
  void EndReference(CodePoint code) {
    state_ = State::kText;
    if (code != kSemicolon) Put(code);
  }

  void PutRead() {
    for (const char c : read_) out_.Put(static_cast<unsigned char>(c));
  }

  // More digits than a number up to U+10FFFF has without leading zeros.
  static constexpr std::size_t kSignificantDigits = 16;

  tessaron::Utf16LeWriter& out_;
  const NameReader& names_;  // the same for every run
  const std::size_t longestName_;
  State state_ = State::kText;
  std::string read_;         // "&", then "#" and "x" or "X", or the name
  std::size_t digits_ = 0;   // of a number, leading zeros included
  std::string significant_;  // its digits from the first that is not 0
};

void FromEntities(const RoutineRun& run) {
  Sys& sys = run.sys();
  sys.cInFont = "Ansi";
  run.SetOutput(FILE_UTF16LE, true, "UDev");
  const std::string_view input = InputBytes(sys);
  // A reference is never longer than its character in UTF-16.
  tessaron::Utf16LeWriter out(2 * input.size() + 2);
  out.DrainTo(OutputDrain(sys));
  EntityReader reader(out);
  STAT("Converting text to array");
  run.InProgress();
  STAT("Converting array to text");
  WalkCodes(input, sys.nInType, [&reader](int32_t code) { reader.Put(code); });
  reader.Finish();
  sys.cOutBuff = out.Take();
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
