// The one representation shared by every conversion table.
//
// A table is built by its provider, a free function without parameters that
// returns a fresh table on every call; readers never change a table they were
// given. Tables are plain values: copying one copies its rows, so two tables
// never share state.
//
// Positions in C++ are 0-based: the first element of a row (its action code)
// is row[0], and the row of byte value b in a byte-indexed table is table[b].
#pragma once

#include "Containers.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

namespace veltrana {

using CodePoint = int32_t;

// A key is a byte text (compared byte for byte) or an integer code point; a
// text key never equals an integer key.
using Key = std::variant<CodePoint, std::string>;

// Maps keyed by a text or a code point.
template <class V>
using KeyedMap = OrderedMap<Key, V>;

// The keys of a map in insertion order.
template <class V>
std::vector<Key> KeysOf(const KeyedMap<V>& map) {
  std::vector<Key> keys;
  keys.reserve(map.size());
  for (const auto& entry : map) keys.push_back(entry.first);
  return keys;
}

class Value;
using ValueList = std::vector<Value>;
using Map = KeyedMap<Value>;

// One element of a row: nil, an integer, a text, a nested list or a nested
// map. Accessors of the wrong kind throw std::bad_variant_access.
class Value {
 public:
  Value() = default;
  Value(std::monostate) {}
  Value(CodePoint number) : data_(number) {}
  Value(const char* text) : data_(std::string(text)) {}
  Value(std::string text) : data_(std::move(text)) {}
  Value(ValueList list) : data_(std::move(list)) {}
  Value(Map map) : data_(std::move(map)) {}

  bool IsNil() const { return std::holds_alternative<std::monostate>(data_); }
  CodePoint Int() const { return std::get<CodePoint>(data_); }
  const std::string& Text() const { return std::get<std::string>(data_); }
  const ValueList& AsList() const { return std::get<ValueList>(data_); }
  const Map& AsMap() const { return std::get<Map>(data_); }

  bool operator==(const Value& other) const { return data_ == other.data_; }

  using Contents = std::variant<std::monostate, CodePoint, std::string, ValueList, Map>;
  const Contents& Get() const { return data_; }

 private:
  Contents data_;
};

inline constexpr std::monostate nil{};

// A row: in the engine's tables its first element is the action code that
// tells the reading routine what to do with the rest.
using Row = ValueList;

// Keyed table: text or code point keys, one row per key.
using Table = KeyedMap<Row>;

// List of rows, scanned in order or indexed by position.
using RowList = std::vector<Row>;

// Byte-indexed table decoding an 8-bit encoding: every byte has a row.
using ByteTable = std::array<Row, 256>;

// Rewrite map: UTF-8 text to UTF-8 text; nil marks a key that is known but
// untransformable.
using RewriteMap = KeyedMap<std::optional<std::string>>;

using TextList = std::vector<std::string>;

// One element per script position (Devanagari first); an element with
// nothing to do is empty.
inline constexpr std::size_t kScriptCount = 16;
template <class Element>
using PerScriptList = std::array<Element, kScriptCount>;

// A variant table: the base with the delta laid over it row by row. A delta
// key already in the base replaces that row as a whole (nested maps are not
// merged) and keeps its place; new keys go to the end in the delta's order.
template <class V>
KeyedMap<V> WithDelta(KeyedMap<V> base, const KeyedMap<V>& delta) {
  for (const auto& [key, row] : delta) base.set(key, row);
  return base;
}

// Inclusive code point range, for writing "U+0966 to U+096F" in literals.
struct CodeRange {
  CodeRange(CodePoint single) : first(single), last(single) {}
  CodeRange(CodePoint from, CodePoint to) : first(from), last(to) {}
  CodePoint first;
  CodePoint last;
};

// Every code point of the ranges, in order.
inline std::vector<CodePoint> Expand(const std::vector<CodeRange>& ranges) {
  std::vector<CodePoint> codes;
  for (const CodeRange& range : ranges) {
    for (CodePoint code = range.first; code <= range.last; ++code) codes.push_back(code);
  }
  return codes;
}

inline bool InRanges(CodePoint code, const std::vector<CodeRange>& ranges) {
  for (const CodeRange& range : ranges) {
    if (code >= range.first && code <= range.last) return true;
  }
  return false;
}

}  // namespace veltrana
