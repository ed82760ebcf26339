// The one representation shared by every conversion table.
//
// A table is built by its provider, a free function without parameters that
// returns a fresh table on every call; readers never change a table they were
// given. Tables are plain values: copying one copies its rows, so two tables
// never share state.
//
// The model is generic over the row: each family of tables has its own row
// type, a small struct whose first member is the family's action code and
// whose slots that may be nil are std::optional. The row of byte value b in a
// byte-indexed table is table[b].
#pragma once

#include "Containers.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

namespace veltrana {

using CodePoint = int32_t;

// A key is a byte text (compared byte for byte) or an integer code point; a
// text key never equals an integer key.
using Key = std::variant<CodePoint, std::string>;

// Keyed table: text or code point keys, one row per key, in the order in
// which the keys were first written.
template <class Row>
using KeyedMap = OrderedMap<Key, Row>;

// The keys of a map in insertion order.
template <class Row>
std::vector<Key> KeysOf(const KeyedMap<Row>& map) {
  std::vector<Key> keys;
  keys.reserve(map.size());
  for (const auto& entry : map) keys.push_back(entry.first);
  return keys;
}

// Byte-indexed table decoding an 8-bit encoding: every byte has a row.
template <class Row>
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

// A variant table: the base less the keys `removed`, with the delta laid
// over it row by row. A delta key already in the base replaces that row as a
// whole (nested maps are not merged) and keeps its place; new keys go to the
// end in the delta's order. A removed key that the base lacks is a mistake
// in the variant's literal: std::out_of_range.
template <class Row>
KeyedMap<Row> WithDelta(KeyedMap<Row> base, const KeyedMap<Row>& delta, const std::vector<Key>& removed = {}) {
  for (const Key& key : removed) {
    if (!base.erase(key)) throw std::out_of_range("a variant table removes a key that its base lacks");
  }
  for (const auto& [key, row] : delta) base.set(key, row);
  return base;
}

}  // namespace veltrana
