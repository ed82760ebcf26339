// The HTML entity tables. The rows are generated from the HTML5 list of
// named character references by tools/gen_html_entities.py.
#include "HtmlEntityTables.h"

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace veltrana {
namespace {

// The names of a row, each ended by a NUL, held in the row itself: the
// tables hold no pointers, so that a program loaded at any address reads
// them where they lie instead of writing every page of them as it starts.
class Names {
 public:
  // Room for the names of any row (the most take 94 bytes).
  static constexpr std::size_t kBytes = 96;

  template <std::size_t... kSizes>
  constexpr Names(const char (&... names)[kSizes]) {
    std::size_t at = 0;
    (Append(names, kSizes - 1, at), ...);
  }

  // The names in order; none is empty.
  std::vector<std::string> List() const {
    std::vector<std::string> list;
    for (std::size_t at = 0; at < kBytes && bytes_[at] != '\0';) {
      const std::string_view name(&bytes_[at]);
      list.emplace_back(name);
      at += name.size() + 1;
    }
    return list;
  }

 private:
  // Out of room, at() throws: the table does not compile.
  constexpr void Append(const char* name, std::size_t length, std::size_t& at) {
    for (std::size_t i = 0; i < length; ++i) bytes_.at(at++) = name[i];
    bytes_.at(at++) = '\0';
  }

  std::array<char, kBytes> bytes_{};
};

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

}  // namespace

KeyedMap<std::string> ENTITYCODECHARSLOW() {
  return KeyedMap<std::string>{{34, "quot"}, {38, "amp"}, {60, "lt"}, {62, "gt"}};
}

std::vector<EntityCharRow> ENTITYCODECHARS() {
  std::vector<EntityCharRow> rows;
  rows.reserve(std::size(kChars));
  for (const CharLiteral& row : kChars) rows.push_back({row.code, row.names.List()});
  return rows;
}

std::vector<EntityPairRow> ENTITYCODECHARS2() {
  std::vector<EntityPairRow> rows;
  rows.reserve(std::size(kPairs));
  for (const PairLiteral& row : kPairs) rows.push_back({row.first, row.second, row.names.List()});
  return rows;
}

}  // namespace veltrana
