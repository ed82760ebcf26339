// Builders for the literals of the tables: code point ranges, and groups of
// keyed rows (rows in a literal's order, keys that share one row, keys that
// stand for ascending code points, the line breaks).
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "TableModel.h"

namespace veltrana {

// Inclusive code point range, for writing "U+0966 to U+096F" in literals.
struct CodeRange {
  constexpr CodeRange(CodePoint single) : first(single), last(single) {}
  constexpr CodeRange(CodePoint from, CodePoint to) : first(from), last(to) {}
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

// Text keys with their rows, in a literal's order.
template <class Row>
using KeyedRows = std::vector<std::pair<std::string, Row>>;

template <class Row>
void AddRows(KeyedMap<Row>& table, const KeyedRows<Row>& rows) {
  for (const auto& [key, row] : rows) table.set(key, row);
}

// Keys that all get the same row.
template <class Row>
void AddKeys(KeyedMap<Row>& table, const TextList& keys, const Row& row) {
  for (const std::string& key : keys) table.set(key, row);
}

// Keys that stand for consecutive code points, the first key for `first`:
// each gets the row that `rowOf` makes of its code point.
template <class Row, class RowOf>
void AddAscending(KeyedMap<Row>& table, CodePoint first, const TextList& keys, RowOf rowOf) {
  for (const std::string& key : keys) table.set(key, rowOf(first++));
}

// The line breaks of a text: LF, FF, CR and the pair CR LF, all with one row.
template <class Row>
void AddLineBreaks(KeyedMap<Row>& table, const Row& row) {
  AddKeys(table, {"\n", "\f", "\r", "\r\n"}, row);
}

}  // namespace veltrana
