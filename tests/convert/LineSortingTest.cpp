/*
 * Tests conversion type 12, which sorts lines of Unicode text by keys built from SORTUNIASCCHARS
 * weights. The LineSorting fixture sets the key columns, runs CONVERTPROC on UTF-16LE or UTF-8
 * input, and converts the UTF-16LE output back to UTF-8 for comparison. Fixed cases cover key
 * order, begin and end columns, "//" pass-through lines and line ends becoming CR LF. Further
 * tests cover characters the table lacks, a trailing odd byte, unusable columns, and agreement
 * with PlainSort, a direct restatement of the sort. SortWeights is checked against the table row
 * by row.
 */
#include "LineSorting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "FrontEnd.h"
#include "RecordingFrontEnd.h"
#include "RecordingHandler.h"
#include "TextFiles.h"
#include "VeltranaConvert.h"

namespace veltrana {
namespace {

using tessaron::CodePointArray;

// A run as the front ends prepare it: UTF-16LE input made of UTF-8 text.
class LineSorting : public testing::Test {
 protected:
  void SetUp() override { ClearStopMessages(); }
  void TearDown() override { EXPECT_EQ(libraryErrors.SubCodes(), std::vector<int>{}); }

  // Prepare sets only the type, columns, labels and format. The caller fills in the input buffer
  // before CONVERTPROC runs.
  void Prepare(int begin, int end) {
    sys.nConvType = 12;
    sys.nBegCol = begin;
    sys.nEndCol = end;
    CONVTYPELABEL(sys);
    CONVERTFORMAT(sys);
    sys.nErrType = 3;
  }

  // The sorted text as UTF-8.
  std::string Sort(const std::string& utf8, int begin = 1, int end = 0) {
    // Inputs are written as UTF-8 for readability and converted to UTF-16LE, the form the window
    // passes on.
    return SortUtf16(ConvertText(utf8, FILE_UTF8, FILE_UTF16LE, false), begin, end);
  }

  std::string SortUtf16(const std::string& utf16, int begin = 1, int end = 0) {
    return SortText(utf16, FILE_UTF16LE, begin, end);
  }

  // The sorted text, as UTF-8, of an input of type `type`.
  std::string SortText(const std::string& input, int type, int begin = 1, int end = 0) {
    Prepare(begin, end);
    sys.cInBuff = input;
    sys.nInType = type;
    sys.nInLen = static_cast<int>(input.size());
    CONVERTPROC(sys);
    // The output is expected as UTF-16LE whatever the input type was.
    EXPECT_EQ(sys.nOutType, FILE_UTF16LE);
    return ConvertText(sys.cOutBuff, FILE_UTF16LE, FILE_UTF8, false);
  }

  Sys sys{false};
  tessaron::RecordingHandler libraryErrors;
};

struct SortCase {
  const char* name;
  std::string input;
  std::string output;
  int begin = 1;
  int end = 0;
};

TEST_F(LineSorting, SortsLinesByTheirKeys) {
  // Among equal keys the later input line comes first. For example, "b\na\nA" gives A before a,
  // because case is ignored.
  const std::vector<SortCase> cases = {
      {"equal keys keep the reversed order; the last line ends with CR LF", "b\na\nA", "A\r\na\r\nb\r\n"},
      {"a line break at the end gives no empty line; an empty line sorts first", "b\n\na\n", "\r\na\r\nb\r\n"},
      {"every kind of line end becomes CR LF", "d\r\nc\nb\fa\r", "a\r\nb\r\nc\r\nd\r\n"},
      {"virama before the sign aa, a shorter key first", "का\nक्ष\nक\n", "क\r\nक्ष\r\nका\r\n"},
      {"Devanagari digits before Latin letters, ASCII digits after them", "1\na\n१\n", "१\r\na\r\n1\r\n"},
      {"case, accents, blanks, punctuation and dandas are ignored", "Ṣa\n-sb\nsa ।\n", "sa ।\r\nṢa\r\n-sb\r\n"},
      {"keys compare beyond their first eight weights", "aaaaaaaaab\naaaaaaaaa\naaaaaaaaaa\n",
       "aaaaaaaaa\r\naaaaaaaaaa\r\naaaaaaaaab\r\n"},
      {"the avagraha sorts after the letter a and stays", "आ\nअऽ\nअ\n", "अ\r\nअऽ\r\nआ\r\n"},
      {"the e and o of the romanizations sort as e and o", "ōm\nob\nêa\nē\n", "ē\r\nêa\r\nob\r\nōm\r\n"},
      {"a character beyond the 16-bit range is read whole", "b\xF0\x91\xAC\x80\na\n", "a\r\nb\xF0\x91\xAC\x80\r\n"},
      {"\"//\" lines come first in their order, each ending with CR LF", "b\r\n// two\na\n//one",
       "// two\r\n//one\r\na\r\nb\r\n"},
      {"a single \"/\" starts no pass-through line", "/b\n/a\n", "/a\r\n/b\r\n"},
      {"the key starts at the begin column; a shorter line has an empty key", "zzक\naaख\nb\n", "b\r\nzzक\r\naaख\r\n",
       3},
      {"the begin column counts ignored characters", "x:ख\nyक\n", "yक\r\nx:ख\r\n", 3},
      {"a begin column 0 counts from the first", "b\na\n", "a\r\nb\r\n", 0},
      {"the key ends at the end column; equal keys keep the reversed order", "abz\naby\nac\nab\n",
       "ab\r\naby\r\nabz\r\nac\r\n", 1, 2},
      {"begin and end columns alike", "cb\nda\n", "da\r\ncb\r\n", 2, 2},
  };
  for (const SortCase& c : cases) {
    SCOPED_TRACE(c.name);
    // nInv is reset for each case because the fixture's Sys persists across the loop and counts
    // would add up otherwise.
    sys.nInv = 0;
    EXPECT_EQ(Sort(c.input, c.begin, c.end), c.output);
    EXPECT_EQ(sys.nInv, 0);
  }
}

TEST_F(LineSorting, ReportsCharactersTheTableLacksAndKeepsThemInTheirLines) {
  const std::vector<SortCase> cases = {
      {"in a sorted line", "bä\nax", "ax\r\nbä\r\n"},
      {"in a \"//\" line, which is copied as it stands", "b\n//ä\n", "//ä\r\nb\r\n"},
  };
  for (const SortCase& c : cases) {
    SCOPED_TRACE(c.name);
    sys.nInv = 0;
    sys.cErrBuff.clear();
    EXPECT_EQ(Sort(c.input), c.output);
    EXPECT_EQ(sys.nInv, 1);
    EXPECT_NE(sys.cErrBuff.find("(U+00E4) is invalid"), std::string::npos) << sys.cErrBuff;
  }
  EXPECT_NE(sys.cErrBuff.find("Line 2"), std::string::npos) << sys.cErrBuff;
}

TEST_F(LineSorting, EndsAnOddByteAsAWholeCharacter) {
  // "b" LF "a" and half a unit.
  const std::string input("b\0\n\0a\0X", 7);
  EXPECT_EQ(SortUtf16(input), "a\xEF\xBF\xBD\r\nb\r\n");
  EXPECT_EQ(sys.nInv, 1);
}

// The console passes standard UTF-8 on as it was read; the output is
// UTF-16LE all the same.
TEST_F(LineSorting, SortsUtf8InputIntoUtf16) {
  Prepare(1, 0);
  sys.cInBuff = "b\nक\n";
  sys.nInType = FILE_UTF8;
  sys.nInLen = static_cast<int>(sys.cInBuff.size());
  CONVERTPROC(sys);
  EXPECT_EQ(sys.nOutType, FILE_UTF16LE);
  EXPECT_TRUE(sys.lOutUni);
  EXPECT_EQ(sys.cOutFont, "UDev");
  // The Devanagari line comes before "b", and each line is followed by CR LF in UTF-16LE.
  EXPECT_EQ(sys.cOutBuff, std::string("\x15\t\r\0\n\0b\0\r\0\n\0", 12));
}

TEST_F(LineSorting, StopsOnColumnsItCannotUse) {
  struct ColumnCase {
    int begin;
    int end;
    const char* message;
  };
  const std::vector<ColumnCase> cases = {
      {5, 3, "Ending column of sort key must be 0 (end of line) or not below the starting column."},
      {-1, 0, "Columns of the sort key cannot be negative."},
      {1, -2, "Columns of the sort key cannot be negative."},
  };
  for (const ColumnCase& c : cases) {
    SCOPED_TRACE(c.message);
    ClearStopMessages();
    Prepare(c.begin, c.end);
    sys.cInBuff = ConvertText("b\na\n", FILE_UTF8, FILE_UTF16LE, false);
    sys.nInType = FILE_UTF16LE;
    sys.nInLen = static_cast<int>(sys.cInBuff.size());
    sys.cOutBuff = "old";
    // An unusable column pair stops the run with RunBreak. It leaves exactly one stop message
    // under the type's title and keeps the old output buffer.
    EXPECT_THROW(CONVERTPROC(sys), RunBreak);
    ASSERT_EQ(StopMessages().size(), 1u);
    EXPECT_EQ(StopMessages()[0].text, c.message);
    EXPECT_EQ(StopMessages()[0].title, "Sort Unicode Devanagari and Roman lines");
    EXPECT_EQ(sys.cOutBuff, "old");
  }
  // Equal columns and an end column of 0 are both accepted.
  EXPECT_EQ(SortColumnsProblem(3, 3), std::nullopt);
  EXPECT_EQ(SortColumnsProblem(3, 0), std::nullopt);
}

// The sort as plainly as it can be said: code points, keys padded with
// blanks to one length, and a stable sort of the lines taken in reverse.
CodePointArray PlainSort(const CodePointArray& codes, int begin, int end) {
  const SortTable table = SORTUNIASCCHARS();
  struct Line {
    CodePointArray text;
    std::string key;
  };
  std::vector<Line> lines;
  CodePointArray passThrough;
  Line line;
  bool passing = false;
  int64_t column = 0;
  // endLine files a finished line. "//" lines go to passThrough in input order with CR LF, and the
  // others join lines together with their key. The column count then restarts.
  const auto endLine = [&] {
    if (passing) {
      passThrough.insert(passThrough.end(), line.text.begin(), line.text.end());
      passThrough.insert(passThrough.end(), {'\r', '\n'});
    } else {
      lines.push_back(line);
    }
    line = {};
    passing = false;
    column = 0;
  };
  for (size_t i = 0; i < codes.size(); ++i) {
    const CodePoint code = codes[i];
    // -1 stands for no next code at the end of the input.
    const CodePoint next = i + 1 < codes.size() ? codes[i + 1] : -1;
    // Columns count from 1 and include every code, even codes without a weight, so begin 0 and
    // begin 1 select the same key.
    ++column;
    // A line passes through only if it starts with two slashes. A single "/" at column 1 is an
    // ordinary character.
    if (column == 1 && code == '/' && next == '/') passing = true;
    const SortRow* row = table.find(code);
    if (row && row->sortClass == kSortLineBreak) {
      // A CR followed directly by LF does not end the line; the LF does, so CR LF counts once.
      // Line-break codes are never kept in the line text.
      if (!(code == '\r' && next == '\n')) endLine();
      continue;
    }
    line.text.push_back(code);
    // Only codes with a weight inside the begin to end columns add to the key, and an end of 0
    // means up to the line's end. Ignored and unknown codes stay in the text but add nothing, and
    // each weight adds one byte.
    if (!passing && row && row->weight && column >= begin && (end == 0 || column <= end)) {
      line.key += static_cast<char>(*row->weight);
    }
  }
  // A last line without a break is still filed, while input that ends in a break gives no empty
  // extra line.
  if (!line.text.empty()) endLine();
  size_t longest = 0;
  for (const Line& each : lines) longest = std::max(longest, each.key.size());
  // Padding with blanks gives every key one length. For example, "a" and "ab" become "a " and
  // "ab".
  for (Line& each : lines) each.key.resize(longest, ' ');
  // Reversing before a stable sort puts lines with equal keys in reverse input order, as the fixed
  // cases expect.
  std::reverse(lines.begin(), lines.end());
  std::stable_sort(lines.begin(), lines.end(), [](const Line& a, const Line& b) {
    // The bytes are compared as unsigned, so a weight above 127 sorts after every smaller one.
    return std::lexicographical_compare(a.key.begin(), a.key.end(), b.key.begin(), b.key.end(), [](char x, char y) {
      return static_cast<uint8_t>(x) < static_cast<uint8_t>(y);
    });
  });
  // Pass-through lines come first, then the sorted lines, each ending with CR LF.
  CodePointArray out = passThrough;
  for (const Line& each : lines) {
    out.insert(out.end(), each.text.begin(), each.text.end());
    out.insert(out.end(), {'\r', '\n'});
  }
  return out;
}

// `count` codes of the alphabet in a fixed pseudo-random order.
CodePointArray DrawnCodes(const CodePointArray& alphabet, int count) {
  uint32_t seed = 12345;
  CodePointArray codes;
  for (int n = 0; n < count; ++n) {
    // This linear congruential step with a fixed seed draws the same codes on every run. The index
    // uses the state's bits from 16 upward.
    seed = seed * 1103515245 + 12345;
    codes.push_back(alphabet[(seed >> 16) % alphabet.size()]);
  }
  return codes;
}

TEST_F(LineSorting, AgreesWithThePlainSort) {
  // Letters, signs, blanks, "/", line ends, a character the table lacks and
  // one beyond the 16-bit range. In short lines, and in long ones whose
  // keys go on past their first eight weights, each line twice.
  // clang-format off
  const CodePointArray letters = {'a',    'b',    'A',    'a',    '/',    ' ',    '1',   0x0915,
                                  0x094D, 0x093E, 0x093D, 0x00E4, 0x0113, 0x0966, 0x11B00};
  // clang-format on
  CodePointArray shortLines = letters;
  // The four line ends among 19 codes make the lines short.
  shortLines.insert(shortLines.end(), {'\r', '\n', '\f', '\n'});
  // Mostly "a": many keys share their first eight weights.
  CodePointArray longLines = letters;
  // 15 letters plus 24 "a" and one LF make 40 codes. So about one code in 40 ends a line, and 26
  // of the 40 are "a".
  longLines.resize(letters.size() + 24, 'a');
  longLines.push_back('\n');
  CodePointArray once = DrawnCodes(longLines, 3000);
  once.push_back('\n');
  CodePointArray twice = once;
  // Repeating the text makes each of its lines appear twice, giving equal keys whose order must
  // come out reversed.
  twice.insert(twice.end(), once.begin(), once.end());
  for (const CodePointArray& codes : {DrawnCodes(shortLines, 4000), twice}) {
    // The console passes standard UTF-8 on as it was read, the window gives
    // UTF-16LE: both are sorted where they lie.
    for (const int type : {FILE_UTF16LE, FILE_UTF8}) {
      // The column pairs include begin 0, end columns, equal columns, and a begin of 12 that lies
      // past most short lines' ends.
      for (auto [begin, end] : {std::pair{1, 0}, {2, 0}, {1, 3}, {3, 3}, {0, 2}, {12, 0}}) {
        SCOPED_TRACE(std::to_string(type) + ": " + std::to_string(begin) + " to " + std::to_string(end));
        // Both sides are compared as UTF-8. PlainSort takes the code points directly, so only the
        // run under test depends on the input type.
        EXPECT_EQ(SortText(ARRAY2UNICODE(codes, type, false), type, begin, end),
                  ConvertText(ARRAY2UNICODE(PlainSort(codes, begin, end), FILE_UTF16LE, false), FILE_UTF16LE, FILE_UTF8,
                              false));
      }
    }
  }
}

TEST(SortWeights, AgreesWithTheTable) {
  const SortTable table = SORTUNIASCCHARS();
  const SortWeights weights(table);
  // The check covers -2 and -1, which have no row and must read as invalid, every code up to
  // 0x12000, and finally 0x10FFFF.
  for (int64_t code = -2; code <= 0x12000; ++code) {
    const SortRow* row = code >= 0 ? table.find(static_cast<CodePoint>(code)) : nullptr;
    uint8_t expected = SortWeights::kInvalid;
    if (row && row->sortClass == kSortIgnored) expected = SortWeights::kIgnored;
    if (row && row->sortClass == kSortLineBreak) expected = SortWeights::kLineBreak;
    // A row's weight overrides its class, so a weighted row reads as that weight even if it is
    // ignored or a line break.
    if (row && row->weight) expected = *row->weight;
    ASSERT_EQ(weights.Of(code), expected) << code;
  }
  EXPECT_EQ(weights.Of(0x10FFFF), SortWeights::kInvalid);
}

}  // namespace
}  // namespace veltrana
