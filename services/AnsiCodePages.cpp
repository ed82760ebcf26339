// The program's ANSI character maps turned into the text library's code page
// maps.
#include "AnsiMaps.h"
#include "TessaronAnsi.h"
#include "TextFiles.h"

namespace veltrana {
namespace {

tessaron::CodePageMap ToCodePage(const CodeMap& map) {
  tessaron::CodePageMap codePage;
  for (const auto& [key, code] : map) codePage.Add(std::get<CodePoint>(key), code);
  return codePage;
}

}  // namespace

tessaron::CodePageMap AnsiReadingCodePage() { return ToCodePage(ANSI2UNICHARS()); }
tessaron::CodePageMap AnsiWritingCodePage() { return ToCodePage(UNI2ANSICHARS()); }

}  // namespace veltrana
