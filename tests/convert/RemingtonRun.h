// Runs the Remington conversion cores on one font and records what they
// report; each report puts the error mark "?" into the output, as the error
// report does.
#pragma once

#include <string>
#include <variant>
#include <vector>

#include "RemingtonConversion.h"
#include "TessaronU16.h"

namespace veltrana {

// One bad character as a reporter saw it, holding its own copy of the character (a code or a byte
// text), so that it outlives the conversion that reported it.
struct ReportedChar {
  std::variant<int64_t, std::string> character;
  int64_t line;
  int64_t lineStart;
  int64_t position;
  bool invalid;
  bool operator==(const ReportedChar&) const = default;
};

class MarkingReporter : public BadCharacterReporter {
 public:
  std::string_view Report(const BadCharacter& bad) override {
    // The view in `bad` points into storage this reporter does not own, so a text character is
    // turned into a std::string before it is kept.
    std::variant<int64_t, std::string> character;
    if (const auto* code = std::get_if<int64_t>(&bad.character)) {
      character = *code;
    } else {
      character = std::string(std::get<std::string_view>(bad.character));
    }
    reported.push_back({character, bad.line, bad.lineStart, bad.position, bad.invalid});
    return "?";
  }
  // Appended once per Report call, in the order the core reported.
  std::vector<ReportedChar> reported;
};

struct ReadResult {
  tessaron::CodePointArray codes;
  std::vector<ReportedChar> reported;
};

struct WriteResult {
  std::string glyphs;
  std::vector<ReportedChar> reported;
};

// Builds a fresh reader and reporter on each call, so the reports cover only this text; the
// reader's UTF-16LE output is decoded into code points.
inline ReadResult ReadFont(int font, std::string_view glyphs) {
  RemingtonReader reader(RemingtonReadingTable(font));
  MarkingReporter reporter;
  const std::string text = reader.Convert(glyphs, reporter);
  ReadResult result{{}, reporter.reported};
  tessaron::U16DecodeAppend(tessaron::ByteOrder::Little, text, 1, false, tessaron::kReplacementChar, result.codes);
  return result;
}

// Builds a fresh writer and reporter on each call, so the reports cover only these codes.
inline WriteResult WriteFont(int font, const tessaron::CodePointArray& codes) {
  RemingtonWriter writer(RemingtonWritingTable(font));
  MarkingReporter reporter;
  std::string glyphs = writer.Convert(codes, reporter);
  return {std::move(glyphs), reporter.reported};
}

}  // namespace veltrana
