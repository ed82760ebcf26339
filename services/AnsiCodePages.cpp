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

const tessaron::CodePageMap& AnsiReadingCodePage() {
  static const tessaron::CodePageMap reading = ToCodePage(ANSI2UNICHARS());
  return reading;
}

const tessaron::CodePageMap& AnsiWritingCodePage() {
  static const tessaron::CodePageMap writing = ToCodePage(UNI2ANSICHARS());
  return writing;
}

}  // namespace veltrana
