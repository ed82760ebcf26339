#include "CodeStream.h"

#include <gtest/gtest.h>

#include <span>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

#include "CodePieces.h"
#include "TessaronU16.h"
#include "TextFiles.h"

namespace veltrana {
namespace {

using tessaron::CodePointArray;

// Every code of the stream, read in order with a look back of one and
// ahead of two codes, as the scans read them.
CodePointArray ReadAll(const CodeStream& codes) {
  CodePointArray read;
  for (std::size_t k = 0; codes.Has(k); ++k) {
    if (k > 0) {
      EXPECT_EQ(codes[k - 1], read.back()) << k;
    }
    codes.At(k + 2);
    read.push_back(codes[k]);
  }
  return read;
}

// A text long enough for many blocks, with characters of one to four UTF-8
// bytes (a surrogate pair in UTF-16) and line breaks at every offset.
std::string MixedUtf8(std::size_t characters) {
  const std::vector<std::string> pieces = {"a", "\xC3\xA9", "\xE0\xA4\x95", "\xF0\x9F\x98\x80", "\r\n", "\xE0\xA5\x8D"};
  std::string text;
  for (std::size_t n = 0; n < characters; ++n) text += pieces[(n * 7 + n / 5) % pieces.size()];
  return text;
}

TEST(CodeStream, ReadsStandardUtf8AndUtf16LeAsUnicode2ArrayListsThem) {
  const std::string utf8 = MixedUtf8(200000);
  const std::string utf16 = ConvertText(utf8, FILE_UTF8, FILE_UTF16LE, false);
  for (const auto& [text, type] :
       {std::pair{std::string_view(utf8), FILE_UTF8}, std::pair{std::string_view(utf16), FILE_UTF16LE}}) {
    const CodeStream codes(text, type, false);
    EXPECT_EQ(ReadAll(codes), UNICODE2ARRAY(text, type, false)) << type;
    // Streamed: the report reads the text itself, by character index.
    EXPECT_TRUE(std::holds_alternative<std::string_view>(codes.ReportText())) << type;
    EXPECT_EQ(codes.ReportType(), type);
  }
}

TEST(CodeStream, ReadsUtf8ThatIsNotStandardBlockByBlockAsUnicode2ArrayListsIt) {
  // Every unit across the edge of a block at every offset.
  const std::string utf8 = NonStandardUtf8AcrossEdges(64 * 1024, 72);
  const CodeStream codes(utf8, FILE_UTF8, false);
  EXPECT_EQ(ReadAll(codes), UNICODE2ARRAY(utf8, FILE_UTF8, false));
  // The report reads the text as its list would be read, by unit index.
  const ErrorText text = codes.ReportText();
  const auto* reported = std::get_if<LenientUtf8>(&text);
  ASSERT_NE(reported, nullptr);
  EXPECT_EQ(reported->bytes.data(), utf8.data());
  EXPECT_FALSE(codes.ReportType().has_value());
}

TEST(CodeStream, DecodesAnyOtherTextWholeAndReportsAgainstTheList) {
  // clang-format off
  const std::vector<std::pair<std::string, int>> cases = {
      {std::string("\x15\x09\x41", 3), FILE_UTF16LE},  // an odd last byte
      {"a\xE9\x93", FILE_ANSI},
  };
  // clang-format on
  for (const auto& [text, type] : cases) {
    const CodeStream codes(text, type, false);
    EXPECT_EQ(ReadAll(codes), UNICODE2ARRAY(text, type, false)) << text;
    EXPECT_FALSE(std::holds_alternative<std::string_view>(codes.ReportText())) << text;
    EXPECT_FALSE(codes.ReportType().has_value()) << text;
  }
}

// The codes read through the spans From hands out, each asked for where the
// one before ends, and the number of spans.
std::pair<CodePointArray, std::size_t> ReadBySpans(const CodeStream& codes) {
  CodePointArray read;
  std::size_t spans = 0;
  for (std::span<const CodePoint> span = codes.From(0); !span.empty(); span = codes.From(read.size())) {
    read.insert(read.end(), span.begin(), span.end());
    ++spans;
  }
  return {read, spans};
}

TEST(CodeStream, HandsOutTheCodesDecodedSoFarAsSpans) {
  const std::string utf8 = MixedUtf8(200000);
  const std::string utf16 = ConvertText(utf8, FILE_UTF8, FILE_UTF16LE, false);
  const std::string malformed = "ab\xC3(\xE0\xA4\x95";
  for (const auto& [text, type] :
       {std::pair{std::string_view(utf8), FILE_UTF8}, std::pair{std::string_view(utf16), FILE_UTF16LE},
        std::pair{std::string_view(malformed), FILE_UTF8}}) {
    const CodeStream codes(text, type, false);
    const auto [read, spans] = ReadBySpans(codes);
    EXPECT_EQ(read, UNICODE2ARRAY(text, type, false)) << type;
    // A streamed text comes block by block; a list decoded whole in one span.
    EXPECT_EQ(spans > 1, text.size() > 100000) << type;
    EXPECT_TRUE(codes.From(read.size()).empty());
  }
}

TEST(CodeStream, RefusesACodeFurtherBackThanItKeeps) {
  const std::string text(300000, 'k');
  const CodeStream codes(text, FILE_UTF8, false);
  ASSERT_TRUE(codes.Has(200000));
  EXPECT_EQ(codes[200000 - CodeStream::kLookBack], 'k');
  EXPECT_THROW(codes.Has(10), std::logic_error);
  EXPECT_FALSE(codes.Has(300000));
  EXPECT_EQ(codes.At(300000), 0);
}

}  // namespace
}  // namespace veltrana
