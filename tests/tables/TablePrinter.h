// Readable test failure messages for table rows.
#pragma once

#include <ostream>

#include "TableModel.h"

namespace veltrana {

inline void PrintTo(const Value& value, std::ostream* out) {
  if (value.IsNil()) {
    *out << "nil";
  } else if (const auto* number = std::get_if<CodePoint>(&value.Get())) {
    *out << "0x" << std::hex << *number << std::dec;
  } else if (const auto* text = std::get_if<std::string>(&value.Get())) {
    *out << '"' << *text << '"';
  } else if (const auto* list = std::get_if<ValueList>(&value.Get())) {
    *out << '{';
    for (std::size_t i = 0; i < list->size(); ++i) {
      if (i > 0) *out << ", ";
      PrintTo((*list)[i], out);
    }
    *out << '}';
  } else {
    *out << "map of " << value.AsMap().size();
  }
}

}  // namespace veltrana
