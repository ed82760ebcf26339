#include "UnicodeQuery.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "ErrorReport.h"
#include "RoutineKit.h"
#include "Tessaron.h"
#include "TessaronRtf.h"
#include "TessaronU16.h"
#include "TessaronU8.h"
#include "TextFiles.h"
#include "UnicodeBlocks.h"
#include "VeltranaBack.h"

namespace veltrana {
namespace {

using tessaron::kCrLf;
constexpr int kRuleLength = 50;
constexpr int64_t kLightRule = 0x2500;
constexpr int64_t kDoubleRule = 0x2550;
constexpr int64_t kEmDash = 0x2014;
constexpr int kPercentWidth = 4;   // "100%"
constexpr int kMinCountWidth = 5;  // "Chars"

// What the query counts in the input.
struct QueryCounts {
  explicit QueryCounts(size_t blockCount) : perBlock(blockCount, 0) {}

  int64_t errors = 0;
  int64_t spaces = 0;
  int64_t tabs = 0;
  int64_t newlines = 0;
  int64_t controls = 0;
  std::vector<int64_t> perBlock;  // one count per row of UNIBLOCKS
  int64_t noBlock = 0;            // characters that belong to no block
  bool only7Bit = true;
  bool only8Bit = true;
  bool rtfWellFormed = true;  // ISRTF, for RTF input
};

// Counts one character by its kind, and true when the kind took it.
bool CountKind(QueryCounts& counts, int64_t code) {
  if (code == 32) {
    ++counts.spaces;
  } else if (code == 9) {
    ++counts.tabs;
  } else if (code == 13 || code == 10 || code == 12) {
    ++counts.newlines;
  } else if (code >= 0 && code <= 25) {
    ++counts.controls;
  } else {
    return false;
  }
  return true;
}

// Counts the row at `index` (0-based) of UNIBLOCKS; the rows after the
// first two hold characters above 8 bits.
void CountBlock(QueryCounts& counts, size_t index) {
  ++counts.perBlock[index];
  if (index >= 1) counts.only7Bit = false;
  if (index >= 2) counts.only8Bit = false;
}

// A byte of ANSI input: 7-bit codes in the first row, the others in the
// second.
void CountAnsiByte(QueryCounts& counts, int64_t code) {
  if (!CountKind(counts, code)) CountBlock(counts, code <= 127 ? 0 : 1);
}

// A code point of Unicode input: in the row of its block, or with the
// characters of no block (all of them above 8 bits).
void CountCodePoint(QueryCounts& counts, const std::vector<UnicodeBlock>& blocks, int64_t code) {
  if (CountKind(counts, code)) return;
  const auto after = std::upper_bound(blocks.begin(), blocks.end(), code,
                                      [](int64_t c, const UnicodeBlock& block) { return c < block.first; });
  if (after == blocks.begin() || code > std::prev(after)->last) {
    ++counts.noBlock;
    counts.only7Bit = counts.only8Bit = false;
    return;
  }
  CountBlock(counts, static_cast<size_t>(std::prev(after) - blocks.begin()));
}

// What the input's encoding could not make a character of: a unit that did
// not decode (negative), or half a surrogate pair. A non-character is well
// encoded and counts in its block.
bool IsEncodingError(int64_t code) {
  return code < 0 || tessaron::IsSurrogate(code);
}

// One unit of a UTF-8 or UTF-16 walk, which takes the characters as the
// count of the input's characters does, so that the rows add up to it.
void CountUnit(QueryCounts& counts, const std::vector<UnicodeBlock>& blocks, int64_t code) {
  if (IsEncodingError(code)) {
    ++counts.errors;
  } else {
    CountCodePoint(counts, blocks, code);
  }
}

// The reader gives U+FFFD for what it could not read, which cannot be told
// from U+FFFD written in the document: both count as errors.
void CountRtf(QueryCounts& counts, const std::vector<UnicodeBlock>& blocks, std::string_view text) {
  counts.rtfWellFormed = tessaron::ISRTF(text);
  for (int64_t code : UNICODE2ARRAY(text, FILE_RTF, false)) {
    if (code == tessaron::kReplacementChar) {
      ++counts.errors;
    } else {
      CountUnit(counts, blocks, code);
    }
  }
}

QueryCounts CountInput(const Sys& s, const std::vector<UnicodeBlock>& blocks) {
  QueryCounts counts(blocks.size());
  const std::string_view text = s.cInBuff;
  const auto count = [&](int64_t code) { CountUnit(counts, blocks, code); };
  switch (s.nInType) {
    case FILE_UTF8:
      tessaron::U8WalkLenient(
          text, [&](std::string_view run) { std::ranges::for_each(run, count); }, count);
      break;
    case FILE_UTF16LE: tessaron::U16WalkPlain<tessaron::ByteOrder::Little>(text, count); break;
    case FILE_RTF: CountRtf(counts, blocks, text); break;
    default: {
      const size_t length = std::min(text.size(), static_cast<size_t>(std::max<int64_t>(s.nInLen, 0)));
      for (unsigned char byte : text.substr(0, length)) CountAnsiByte(counts, byte);
      break;
    }
  }
  return counts;
}

// The font key of the row with the highest count among the rows that have
// one; the earlier row of equal ones; "Ansi" when no such row counted.
std::string InputFontOf(const QueryCounts& counts, const std::vector<UnicodeBlock>& blocks) {
  std::string font = "Ansi";
  int64_t best = 0;
  for (size_t i = 0; i < blocks.size(); ++i) {
    if (blocks[i].fontKey && counts.perBlock[i] > best) {
      best = counts.perBlock[i];
      font = *blocks[i].fontKey;
    }
  }
  return font;
}

// ---- The report -------------------------------------------------------------

const char* FormatName(int fileType) {
  switch (fileType) {
    case FILE_UTF8: return "UTF-8";
    case FILE_UTF16LE: return "UTF-16LE";
    default: return "UTF-16BE";
  }
}

// The sentences about the file's mark and the validity of its contents.
std::vector<std::string> MarkSentences(const Sys& s, const QueryCounts& counts) {
  const int found = s.nInTypeF.value_or(0);
  switch (found) {
    case FILE_ANSI:
      if (s.nInType == FILE_UTF8) {
        return {"This file is unmarked (does not have a byte order mark).",
                "File contents are in UTF-8 format, which Veltrana recognizes."};
      }
      return {"This file is unmarked (does not have a byte order mark)."};
    case FILE_UTF8:
    case FILE_UTF16LE:
    case FILE_UTF16BE:
    case FILE_RTF: {
      const std::string format = found == FILE_RTF ? "RTF" : FormatName(found);
      const bool valid = counts.errors == 0 && (found != FILE_RTF || counts.rtfWellFormed);
      return {"This file is marked as " + s.aFileTypes[found] + ".",
              valid ? "The file contents are in valid " + format + " format."
                    : "The file contents are not in valid " + format + " format and may not be interpreted correctly."};
    }
    default: return {};
  }
}

std::string FilePart(const Sys& s, const ReportWriter& writer, const QueryCounts& counts) {
  if (!s.lInFile) return "Text input" + writer.LineBreak();
  std::string part = "File " + writer.Name(s.cInFile) + writer.LineBreak();
  for (const std::string& sentence : MarkSentences(s, counts)) part += sentence + writer.LineBreak();
  return part;
}

std::string CharacterPart(const QueryCounts& counts, const ReportWriter& writer) {
  if (counts.only7Bit) {
    return "The text contains only 7-bit characters, which may be an ASCII romanization." + writer.LineBreak();
  }
  if (counts.only8Bit) {
    return "The text contains only 8-bit characters, which may be ANSI or non-Unicode font text." + writer.LineBreak();
  }
  return "The text contains Unicode characters which are not 8-bit characters." + writer.LineBreak();
}

// "<1" when the share rounds to 0, else the whole percent right-aligned in
// three places.
std::string Percentage(int64_t count, int64_t total) {
  const int64_t percent = total > 0 ? std::llround(static_cast<double>(count) * 100.0 / static_cast<double>(total)) : 0;
  if (percent == 0) return "<1";
  const std::string digits = std::to_string(percent);
  return std::string(digits.size() < 3 ? 3 - digits.size() : 0, ' ') + digits;
}

std::string PadLeft(const std::string& text, size_t width) {
  return std::string(text.size() < width ? width - text.size() : 0, ' ') + text;
}

struct TableRow {
  std::string label;
  int64_t count;
};

// The rows with a count above 0: the kinds, then the blocks in table order.
std::vector<TableRow> CountRows(const QueryCounts& counts, const std::vector<UnicodeBlock>& blocks) {
  const std::vector<TableRow> kinds = {
      {"Errors", counts.errors},
      {"Spaces", counts.spaces},
      {"Tabs", counts.tabs},
      {"Newline characters", counts.newlines},
      {"Miscellaneous control characters", counts.controls},
  };
  std::vector<TableRow> rows;
  for (const TableRow& row : kinds) {
    if (row.count > 0) rows.push_back(row);
  }
  for (size_t i = 0; i < blocks.size(); ++i) {
    if (counts.perBlock[i] > 0) rows.push_back({blocks[i].name, counts.perBlock[i]});
  }
  if (counts.noBlock > 0) rows.push_back({"No block", counts.noBlock});
  return rows;
}

const char* const kTotalLabel = "Total characters";

// Everything both forms write, in the order they write it.
struct QueryReport {
  std::string subType;
  std::string fileType;
  std::string characters;
  std::vector<TableRow> rows;
  int64_t total;
  size_t countWidth;
};

std::string AnsiRow(const QueryReport& report, const TableRow& row) {
  return PadLeft(GroupedNumber(row.count), report.countWidth) + "  " +
         PadLeft(Percentage(row.count, report.total) + "%", kPercentWidth) + "  " + row.label + kCrLf;
}

std::string AnsiReport(const QueryReport& report) {
  const std::string rule = std::string(kRuleLength, '-') + kCrLf;
  std::string out = "Veltrana -- " + report.subType + kCrLf + "Query started " + ReportStamp() + kCrLf + rule;
  out += report.fileType + rule + report.characters + rule;
  out +=
      PadLeft("Chars", report.countWidth) + "  " + PadLeft("Pct", kPercentWidth) + "  Character block" + kCrLf + kCrLf;
  for (const TableRow& row : report.rows) out += AnsiRow(report, row);
  out += kCrLf;
  if (report.total > 0) out += AnsiRow(report, {kTotalLabel, report.total});
  return out + std::string(kRuleLength, '=') + kCrLf;
}

// A row of the table is a line of its own, its columns parted by tabs, so
// that every reader of the text keeps the rows apart: a table's rows and
// cells are layout, which a reader of the text alone runs together.
std::string RtfRow(const std::string& count, const std::string& share, const std::string& label) {
  return "\\tab " + count + "\\tab " + share + "\\tab " + label + "\\par" + kCrLf;
}

std::string RtfRow(const QueryReport& report, const TableRow& row) {
  return RtfRow(GroupedNumber(row.count), Percentage(row.count, report.total) + "%", row.label);
}

// The tab stops of the columns, in twips. A column of n characters is
// ((200 + n * 150) / 12) * size wide, of which 200 / 12 * size is the gap
// before it: the count and the share are right-aligned where their columns
// end, the label starts one gap after the share.
std::string RtfTabStops(size_t countWidth, int fontSize) {
  constexpr int64_t kGap = 200;
  constexpr int64_t kCharacter = 150;
  const int64_t countEnd = kGap + static_cast<int64_t>(countWidth) * kCharacter;
  const int64_t shareEnd = countEnd + kGap + kPercentWidth * kCharacter;
  const auto twips = [&](int64_t width) { return std::to_string(width * fontSize / 12); };
  return "\\tqr\\tx" + twips(countEnd) + "\\tqr\\tx" + twips(shareEnd) + "\\tx" + twips(shareEnd + kGap);
}

std::string RtfReport(const Sys& s, const ReportWriter& writer, const QueryReport& report) {
  const Font& ansi = s.hFonts.at("Ansi");
  const std::string rule = writer.Rule(kRuleLength, kLightRule, '-') + writer.LineBreak();
  std::string out = "{\\rtf1{\\fonttbl{\\f0\\fswiss\\fcharset0 " + ansi.Name.value_or("") + ";}}" + kCrLf +
                    "\\uc1\\pard" + kCrLf + "\\f0\\fs" + std::to_string(2 * ansi.Size) + " Veltrana " +
                    writer.Char(kEmDash) + " " + report.subType + writer.LineBreak() + "Query started " +
                    ReportStamp() + writer.LineBreak() + rule;
  out += report.fileType + rule + report.characters + rule;
  out += "\\pard" + RtfTabStops(report.countWidth, ansi.Size) + kCrLf + RtfRow("Chars", "Pct", "Character block") +
         writer.LineBreak();
  for (const TableRow& row : report.rows) out += RtfRow(report, row);
  out += writer.LineBreak();
  if (report.total > 0) out += RtfRow(report, {kTotalLabel, report.total});
  return out + "\\pard" + writer.Rule(kRuleLength, kDoubleRule, '=') + writer.LineBreak() + "}";
}

}  // namespace

void UNICODEQUERY(Sys& oSys) {
  const RoutineRun run(oSys);
  // Without an output file the report is shown: as rich text where the
  // front end can show it.
  const bool rtf = oSys.lOutFile ? HasExtension(oSys.cOutFile, ".rtf") : !oSys.lOutPlain;
  run.SetOutput(rtf ? FILE_RTF : FILE_ANSI, false, "Ansi");
  const std::vector<UnicodeBlock> blocks = UNIBLOCKS();
  const QueryCounts counts = CountInput(oSys, blocks);
  oSys.cInFont = InputFontOf(counts, blocks);

  const ReportWriter writer(rtf ? ReportForm::kRtf : ReportForm::kAnsi);
  const QueryReport report = {
      .subType = writer.Name(oSys.cSubType),
      .fileType = FilePart(oSys, writer, counts),
      .characters = CharacterPart(counts, writer),
      .rows = CountRows(counts, blocks),
      .total = oSys.nInLenC,
      .countWidth = std::max<size_t>(kMinCountWidth, GroupedNumber(oSys.nInLenC).size()),
  };
  oSys.cOutBuff = rtf ? RtfReport(oSys, writer, report) : AnsiReport(report);
  run.Completed();
}

}  // namespace veltrana
