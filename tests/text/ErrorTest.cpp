/*
 * Tests error reporting. UNIRAISEERROR builds a LibraryError from an operation name, a subcode, an
 * optional byte position and argument previews, then passes it to the current handler, which by
 * default throws LibraryException. SetErrorHandler returns the handler it replaces so the caller
 * can put it back, while ScopedErrorHandler restores the previous handler when it leaves scope.
 */
#include <gtest/gtest.h>

#include "Tessaron.h"

namespace tessaron {
namespace {

TEST(LibraryError, CarriesDescriptionPositionAndBoundedArguments) {
  std::vector<LibraryError> seen;
  const ErrorHandler previous = SetErrorHandler([&](const LibraryError& e) { seen.push_back(e); });
  // 1 << 20 is 1048576 bytes. The preview must stay under 100 characters but still state that
  // size.
  const std::string large(1 << 20, 'a');
  UNIRAISEERROR("U8INC", UNIERR_UTF8BYTE, 255, {ArgPreview(large)});
  UNIRAISEERROR("U8INC", UNIERR_UTF8BYTE, 16);
  // 99 is no known subcode, so the description ends in "Unknown". Without a byte position, the
  // operation text is empty.
  UNIRAISEERROR("X", 99);
  // Restored before any ASSERT can return early, so later tests do not run with the capturing
  // handler.
  SetErrorHandler(previous);

  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0].description, "U8INC: Invalid byte in UTF-8 string");
  EXPECT_EQ(seen[0].operation, "Byte position 255 (0xFF)");
  EXPECT_EQ(seen[0].subSystem, "TESSARON");
  EXPECT_EQ(seen[0].severity, 2);
  EXPECT_EQ(seen[0].genCode, 1);
  EXPECT_EQ(seen[0].subCode, 3);
  ASSERT_EQ(seen[0].args.size(), 1u);
  EXPECT_LT(seen[0].args[0].size(), 100u);
  EXPECT_NE(seen[0].args[0].find("1048576 bytes"), std::string::npos);
  EXPECT_EQ(seen[1].operation, "Byte position 16 (0x10)");
  EXPECT_EQ(seen[2].description, "X: Unknown");
  EXPECT_EQ(seen[2].operation, "");
}

TEST(LibraryError, DefaultHandlerThrows) { EXPECT_THROW(UNIRAISEERROR("UNIBOM", UNIERR_FORMATTYPE), LibraryException); }

TEST(LibraryError, ScopedHandlersNestAndLeaveTheDefaultBehind) {
  std::vector<int> outer;
  std::vector<int> inner;
  {
    const ScopedErrorHandler outerHandler([&](const LibraryError& e) { outer.push_back(e.subCode); });
    UNIRAISEERROR("A", UNIERR_CODEPOINT);
    {
      const ScopedErrorHandler innerHandler([&](const LibraryError& e) { inner.push_back(e.subCode); });
      UNIRAISEERROR("B", UNIERR_ESCAPE);
    }
    UNIRAISEERROR("C", UNIERR_RTF);
  }
  EXPECT_EQ(outer, (std::vector<int>{UNIERR_CODEPOINT, UNIERR_RTF}));
  EXPECT_EQ(inner, (std::vector<int>{UNIERR_ESCAPE}));
  // Once both scoped handlers are gone, the default handler is back, and raising throws again.
  EXPECT_THROW(UNIRAISEERROR("D", UNIERR_RTF), LibraryException);
}

}  // namespace
}  // namespace tessaron
