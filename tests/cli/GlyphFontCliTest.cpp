// Whole runs of type 8, glyph-font text to romanization: the output file,
// the exit code and the count of bad bytes, with each mark where its byte
// stood among the blanks, syllables and line breaks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "HexBytes.h"
#include "ProgramRun.h"

namespace veltrana::testing_cli {
namespace {

using tessaron::Hex;

TEST(GlyphFontToRomanization, MarksStandWhereTheirBytesStood) {
  struct Case {
    std::string font;
    std::string glyphs;  // hex pairs
    std::string text;
    std::string count;
  };
  const std::vector<Case> cases = {
      {"SARVEL97", "80 20 6B 0D 0A", "? ka\r\n", "Out of 5 characters, 1 was invalid."},
      {"SARVEL97", "6B 20 80 20 6B 0D 0A", "ka ? ka\r\n", "Out of 7 characters, 1 was invalid."},
      {"SARVEL97", "6B 20 01 01 20 6B 0D 0A", "ka ?? ka\r\n", "Out of 8 characters, 2 were invalid."},
      {"SANSKRIT99", "6B 20 80 0D 0A 6B", "ka ?\r\nka", "Out of 6 characters, 1 was invalid."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.font + " " + c.glyphs);
    ScratchRun run = RunInScratch("encode2key-marks", {"/T=ENCODE2KEY", "/S=" + c.font, "/I=in.txt", "/O=out.txt"},
                                  {{"in.txt", Hex(c.glyphs)}});
    EXPECT_EQ(run.result.exitCode, 3);
    EXPECT_NE(run.result.out.find("\nInput file in.txt:\n" + c.count + "\n"), std::string::npos) << run.result.out;
    EXPECT_EQ(run.files["out.txt"], c.text);
  }
}

}  // namespace
}  // namespace veltrana::testing_cli
