// The custom conversion's control file: settings, the characters it rejects
// and its substitutions, read line by line from the file's text as UTF-8.
// The reading knows nothing of files or of the error report: it hands back
// what the lines give and where the bad ones stand.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "TableModel.h"

namespace veltrana {

// What a key of the control file does to the text.
enum class CustomAction : int { kInvalid = 0, kUntransformable = 1, kSubstitute = 2 };

struct CustomRow {
  CustomAction action = CustomAction::kSubstitute;
  std::string target;  // kSubstitute only; may be empty (the key is deleted)

  bool operator==(const CustomRow&) const = default;
};

// Keys are UTF-8 texts; a key given again replaces its earlier row in place.
using CustomTable = KeyedMap<CustomRow>;

// A line that the reading refused: its number (from 1), the character
// position (from 1) at which it starts in the text, and why.
struct BadControlLine {
  int64_t line = 0;
  int64_t start = 0;
  std::string reason;  // "Unknown keyword" or "Quote error"

  bool operator==(const BadControlLine&) const = default;
};

// Everything the lines of a control file give.
struct ControlFile {
  std::string title;
  bool exclusive = false;
  std::string errorMark = "?";
  int64_t longestKey = 0;  // in characters; 0 when no key was given
  CustomTable table;
  int64_t lineCount = 0;  // line ends (LF or FF) plus one
  std::vector<BadControlLine> badLines;
};

// Reads the lines of a control file's UTF-8 text.
ControlFile ReadControlLines(std::string_view text);

}  // namespace veltrana
