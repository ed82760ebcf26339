// Whole runs with an RTF input: a type that takes ANSI text gets the ANSI
// text of the document (the ANSI side of an \upr group, the fallback of a
// \u), the bytes of a code page 1252 document read as those of an ANSI file,
// and an RTF output file reads back as the text it was written from.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "HexBytes.h"
#include "ProgramRun.h"

namespace veltrana::testing_cli {
namespace {

using tessaron::Hex;
using tessaron::ToHex;

const std::string kKeyLabel = "Roman/Indic/Asian script to Unicode Devanagari";
const std::string kAnsiLabel = "Convert file between Unicode and ANSI formats";

std::string OstrivalRun() {
  return ConsoleLines({kKeyLabel + " - Ostrival - No copy", "Input file in.rtf read", kToArray, kToText,
                       kKeyLabel + ": in progress", kKeyLabel + " completed", "Output file out.txt written"});
}

const std::vector<std::string> kOstrivalArgs = {"/T=KEY2UNIDEV", "/S=OSTRIVAL", "/S2=NOCOPY",
                                                "/I=in.rtf",     "/E=err.txt",  "/O=out.txt"};

const std::vector<RunCase> kCases = {
    {.name = "an ANSI type reads the ANSI text of an upr group",
     .args = kOstrivalArgs,
     .exitCode = 0,
     .out = OstrivalRun(),
     .fixtures = {{"in.rtf", "{\\rtf1\\ansi {\\upr{\\f0 ka}{\\*\\ud{\\f0 \\u2325?\\u2366?}}} gha\\par}"}},
     // "ka gha" CR LF: क घ
     .after = {{"out.txt", Hex("FF FE 15 09 20 00 18 09 0D 00 0A 00")}}},
    {.name = "an ANSI type reads the fallback of a Unicode character",
     .args = kOstrivalArgs,
     .exitCode = 0,
     .out = OstrivalRun(),
     .fixtures = {{"in.rtf", "{\\rtf1\\ansi\\uc1 \\u233e ka\\par}"}},
     // "e ka" CR LF: ए क
     .after = {{"out.txt", Hex("FF FE 0F 09 20 00 15 09 0D 00 0A 00")}}},
    {.name = "the bytes of a code page 1252 document read as ANSI text",
     .args = {"/T=UNIANSICONV", "/S=8BIT", "/I=in.rtf", "/O=out.txt"},
     .exitCode = 0,
     .out = ConsoleLines({kAnsiLabel + " - 8-bit Unicode", "Input file in.rtf read", kToArray, kToText,
                          kAnsiLabel + " completed", "Output file out.txt written"}),
     .fixtures = {{"in.rtf", "{\\rtf1\\ansi\\ansicpg1252 \\'93Hi\\'94 \\'80 5\\par}"}},
     // “Hi” € 5
     .after = {{"out.txt", Hex("EF BB BF E2 80 9C 48 69 E2 80 9D 20 E2 82 AC 20 35 0D 0A")}}},
};

class RtfInputRun : public testing::TestWithParam<RunCase> {};

TEST_P(RtfInputRun, ConvertsFileToFile) { ExpectRun(GetParam()); }

INSTANTIATE_TEST_SUITE_P(Cases, RtfInputRun, testing::ValuesIn(kCases), CaseName);

// Every byte from 0x80 on, given as \'hh and as it stands in an \ansi
// document, comes out as the same byte of an ANSI file does.
TEST(RtfInputBytes, ReadAsTheBytesOfAnAnsiFile) {
  std::string ansi;
  std::string rtf = "{\\rtf1\\ansi\\ansicpg1252 ";
  for (int byte = 0x80; byte <= 0xFF; ++byte) {
    ansi += std::string(2, static_cast<char>(byte));
    rtf += "\\'" + ToHex(std::string(1, static_cast<char>(byte))) + static_cast<char>(byte);
  }
  rtf += "}";
  const std::vector<std::string> args = {"/T=UNIANSICONV", "/S=8BIT", "/O=out.txt"};
  auto run = [&](const std::string& name, const std::string& bytes) {
    std::vector<std::string> withInput = args;
    withInput.push_back("/I=" + name);
    ScratchRun done = RunInScratch("rtf-bytes", withInput, {{name, bytes}});
    EXPECT_EQ(done.result.exitCode, 0) << name;
    return done.files["out.txt"];
  };
  const std::string fromAnsi = run("in.txt", ansi);
  const std::string fromRtf = run("in.rtf", rtf);
  EXPECT_EQ(fromRtf, fromAnsi);
  // 0x80 to 0x82: € € U+0081 U+0081 ‚ ‚
  EXPECT_TRUE(fromRtf.starts_with(Hex("EF BB BF E2 82 AC E2 82 AC C2 81 C2 81 E2 80 9A E2 80 9A"))) << fromRtf;
}

// A text written to an RTF output file reads back the same when the file is
// given back as input, the characters U+0080 to U+00FF that the ANSI map
// reads otherwise among them.
TEST(RtfOutputFile, ReadsBackAsItWasWritten) {
  // “Hi” U+0093 µ μ € é CR LF, UTF-8 with its mark
  const std::string text =
      Hex("EF BB BF E2 80 9C 48 69 E2 80 9D 20 C2 93 20 C2 B5 20 CE BC 20 E2 82 AC 20 C3 A9 0D 0A");
  const Scratch scratch("rtf-output");
  scratch.Put({{"in.txt", text}});
  EXPECT_EQ(RunProgram(scratch.root(), {"/T=UNIANSICONV", "/S=8BIT", "/I=in.txt", "/O=out.rtf"}).exitCode, 0);
  EXPECT_EQ(RunProgram(scratch.root(), {"/T=UNIANSICONV", "/S=8BIT", "/I=out.rtf", "/O=back.txt"}).exitCode, 0);
  EXPECT_EQ(ReadFile(scratch.work() / "back.txt"), text);
}

}  // namespace
}  // namespace veltrana::testing_cli
