// The conversion matrix: each converter from a stepped format (UTF-8,
// UTF-16LE, UTF-16BE, escape text, ANSI) into each target gives what the
// pivot gives, the code point list read and then written, with the same
// errors; the named writers agree with the converters; a mark asked for is
// put in front of the same text. The pivot takes the converters' rules: an
// ANSI target reads without replacement and writes with it, a text target
// reads with it and writes without, a list leaves out a leading mark.
#include <algorithm>

#include "FuzzSupport.h"
#include "TessaronArray.h"

using namespace tessaron;
using veltrana::fuzz::ErrorSink;
using veltrana::fuzz::FuzzInput;

namespace {

constexpr int kSources[] = {UNI_ANSI, UNI_UTF8, UNI_UTF16LE, UNI_UTF16BE, UNI_ESC};
constexpr int kTargets[] = {UNI_ANSI, UNI_UTF8, UNI_UTF16LE, UNI_UTF16BE, UNI_ARRAY, UNI_ESC};

UniValue Direct(std::string_view text, int source, int target, bool lAddBOM, bool lRepl) {
  switch (source) {
    case UNI_ANSI: return ANSITOUNI(text, target, lAddBOM);
    case UNI_UTF8: return U8TOUNI(text, target, lAddBOM, nullptr, lRepl);
    case UNI_UTF16LE: return UL16TOUNI(text, target, lAddBOM, nullptr, lRepl);
    case UNI_UTF16BE: return UB16TOUNI(text, target, lAddBOM, nullptr, lRepl);
    default: return ESCTOUNI(text, target, lAddBOM, nullptr, lRepl);
  }
}

// The named writer of a text target, where there is one.
std::optional<std::string> Named(std::string_view text, int source, int target, bool lRepl) {
  switch (target) {
    case UNI_UTF8: return UNITOU8(text, source, false, nullptr, lRepl);
    case UNI_UTF16LE: return UNITOUL16(text, source, false, nullptr, lRepl);
    case UNI_UTF16BE: return UNITOUB16(text, source, false, nullptr, lRepl);
    case UNI_ESC: return UNITOESC(text, source, false, nullptr, lRepl);
    default: return std::nullopt;
  }
}

std::vector<int> Sorted(std::vector<int> codes) {
  std::ranges::sort(codes);
  return codes;
}

void ConverterFollowsThePivot(std::string_view text, int source, int target, bool lRepl) {
  // ANSITOUNI takes no replacement of its own.
  const bool repl = source == UNI_ANSI ? false : lRepl;
  ErrorSink directSink;
  const UniValue direct = Direct(text, source, target, false, repl);
  const std::vector<int> directErrors = directSink.subCodes;
  ErrorSink pivotSink;
  const CodePointArray codes =
      UNITOARRAY(text, source, target == UNI_ARRAY, nullptr, target == UNI_ANSI ? false : repl);
  const UniValue pivot = ARRAYTOUNI(codes, target, false, nullptr, target == UNI_ANSI ? repl : false);
  FUZZ_CHECK(direct == pivot);
  FUZZ_CHECK(Sorted(directErrors) == Sorted(pivotSink.subCodes));

  if (const auto named = Named(text, source, target, repl)) FUZZ_CHECK(UniValue(*named) == direct);
  if (target != UNI_ARRAY) {
    const UniValue marked = Direct(text, source, target, true, repl);
    FUZZ_CHECK(std::get<std::string>(marked) == UNIBOM(target) + std::get<std::string>(direct) ||
               std::get<std::string>(direct).starts_with(UNIBOM(target)));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzInput input(data, size);
  const int source = kSources[input.Choice(std::size(kSources))];
  const int target = kTargets[input.Choice(std::size(kTargets))];
  const bool lRepl = input.Byte() & 1;
  ConverterFollowsThePivot(input.Rest(), source, target, lRepl);
  return 0;
}
