// The HTML entity tables. The rows are generated from the HTML5 list of
// named character references by tools/gen_html_entities.py.
#include "HtmlEntityTables.h"

#include <array>
#include <string_view>

namespace veltrana {
namespace {

// The most names one row holds (U+2248 has six).
constexpr std::size_t kMaxNames = 6;

using Names = std::array<std::string_view, kMaxNames>;  // unused ones are empty

struct CharLiteral {
  CodePoint code;
  Names names;
};

struct PairLiteral {
  CodePoint first;
  CodePoint second;
  Names names;
};

constexpr CharLiteral kChars[] = {
#include "HtmlEntityChars.inc"
};

constexpr PairLiteral kPairs[] = {
#include "HtmlEntityPairs.inc"
};

std::vector<std::string> NameList(const Names& names) {
  std::vector<std::string> list;
  for (const std::string_view name : names) {
    if (!name.empty()) list.emplace_back(name);
  }
  return list;
}

}  // namespace

KeyedMap<std::string> ENTITYCODECHARSLOW() {
  return KeyedMap<std::string>{{34, "quot"}, {38, "amp"}, {60, "lt"}, {62, "gt"}};
}

std::vector<EntityCharRow> ENTITYCODECHARS() {
  std::vector<EntityCharRow> rows;
  rows.reserve(std::size(kChars));
  for (const CharLiteral& row : kChars) rows.push_back({row.code, NameList(row.names)});
  return rows;
}

std::vector<EntityPairRow> ENTITYCODECHARS2() {
  std::vector<EntityPairRow> rows;
  rows.reserve(std::size(kPairs));
  for (const PairLiteral& row : kPairs) rows.push_back({row.first, row.second, NameList(row.names)});
  return rows;
}

}  // namespace veltrana
