// The HTML reader and writer: reading into every target format, and the
// writer's documents, which are well formed and read back without errors
// whatever characters they hold.
#include "FuzzSupport.h"
#include "TessaronArray.h"
#include "TessaronHtml.h"

using namespace tessaron;
using veltrana::fuzz::ErrorSink;
using veltrana::fuzz::FuzzInput;

namespace {

void ReadsIntoEveryFormat(std::string_view document, int target, bool lRepl, bool lTitle) {
  ErrorSink sink;
  HTMLTOUNI(document, target, true, nullptr, lRepl, std::nullopt, lTitle);
  ISHTML(document);
}

// Every written document is well formed, and reading it back raises no
// error and keeps each character that is neither whitespace nor a control,
// in order. (Reading the input itself may raise one even with replacement:
// a text that is no HTML in one of its byte encodings, such as RTF.)
void WrittenDocumentsAreWellFormed(std::string_view document, bool lTitle) {
  ErrorSink inputErrors;
  const CodePointArray codes =
      std::get<CodePointArray>(HTMLTOUNI(document, UNI_ARRAY, false, nullptr, true, std::nullopt, true));
  ErrorSink sink;
  const std::string written = UNITOHTML(codes, UNI_ARRAY, false, nullptr, true, std::nullopt, lTitle);
  FUZZ_CHECK(ISHTML(written));
  const CodePointArray read =
      std::get<CodePointArray>(HTMLTOUNI(written, UNI_ARRAY, false, nullptr, false, std::nullopt, true));
  FUZZ_CHECK(sink.subCodes.empty());
  const auto visible = [](const CodePointArray& list) {
    CodePointArray kept;
    for (const int32_t code : list) {
      if (code > 32 && (code < 127 || code > 159) && code != 0xA0) kept.push_back(code);
    }
    return kept;
  };
  FUZZ_CHECK(visible(read) == visible(codes));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzInput input(data, size);
  const uint8_t choices = input.Byte();
  const std::string_view document = input.Rest();
  ReadsIntoEveryFormat(document, UNI_ANSI + (choices & 7), choices & 8, choices & 16);
  WrittenDocumentsAreWellFormed(document, choices & 32);
  return 0;
}
