// The HTML entity tables: the HTML5 named character references that the
// entity coder writes and reads. Every name is held without its "&" and
// ";"; names are case-sensitive. Where a character has several names, the
// coder writes the first name of its row.
#pragma once

#include <string>
#include <vector>

#include "TableModel.h"

namespace veltrana {

// A character with one or more names of a single code point.
struct EntityCharRow {
  CodePoint code;
  std::vector<std::string> names;  // one to six; the first is written

  bool operator==(const EntityCharRow&) const = default;
};

// A pair of code points with one or more names.
struct EntityPairRow {
  CodePoint first;
  CodePoint second;
  std::vector<std::string> names;  // the first is written

  bool operator==(const EntityPairRow&) const = default;
};

// The four names written when no other names are wanted: quot, amp, lt and
// gt.
KeyedMap<std::string> ENTITYCODECHARSLOW();

// Every code point that has a name of one code point, ascending (1446 rows,
// 2032 names, all distinct).
std::vector<EntityCharRow> ENTITYCODECHARS();

// Every pair of code points that has a name, ascending by first and then
// second code point (65 rows, 93 names).
std::vector<EntityPairRow> ENTITYCODECHARS2();

}  // namespace veltrana
