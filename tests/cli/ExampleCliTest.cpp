// The example that the README's first command converts: Sanskrit verses in
// Ostrival become Unicode Devanagari without a bad character, and turn back
// into the same Ostrival text.
#include <gtest/gtest.h>

#include <string>

#include "HexBytes.h"
#include "ProgramRun.h"

namespace veltrana::testing_cli {
namespace {

using tessaron::Hex;

TEST(ExampleRun, OstrivalVersesConvertToDevanagariAndBack) {
  const std::string ostrival = ReadFile(fs::path(VELTRANA_EXAMPLES_DIR) / "ostrival.txt");
  ASSERT_FALSE(ostrival.empty());

  ScratchRun toUnicode =
      RunInScratch("example-to-unicode",
                   {"/T=KEY2UNIDEV", "/S=OSTRIVAL", "/S2=NOCOPY", "/I=in.txt", "/E=err.txt", "/O=out.txt", "/Q"},
                   {{"in.txt", ostrival}});
  EXPECT_EQ(toUnicode.result.exitCode, 0) << toUnicode.result.out;
  EXPECT_FALSE(toUnicode.files.contains("err.txt"));
  // "O namo" is U+0950 U+0020 U+0928 U+092E U+094B, in UTF-16LE with its mark.
  const std::string devanagari = toUnicode.files["out.txt"];
  EXPECT_TRUE(devanagari.starts_with(Hex("FF FE 50 09 20 00 28 09 2E 09 4B 09"))) << devanagari;

  ScratchRun back =
      RunInScratch("example-to-ostrival",
                   {"/T=UNIDEV2KEY", "/S=OSTRIVAL", "/S2=NOCOPY", "/I=in.txt", "/E=err.txt", "/O=out.txt", "/Q"},
                   {{"in.txt", devanagari}});
  EXPECT_EQ(back.result.exitCode, 0) << back.result.out;
  EXPECT_EQ(back.files["out.txt"], ostrival);
}

}  // namespace
}  // namespace veltrana::testing_cli
