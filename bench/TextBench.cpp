// Throughput of the text library on 20 MB texts: UTF-8 to code points to
// UTF-16LE and back, and UTF-8 to UTF-16LE in one converter call. Every
// figure counts the bytes of the UTF-8 text, so the rates compare directly.
//
// glibc's iconv(3) runs on the same data under the same conditions (a
// fresh result text, written through a small buffer) as the reference.
//
// Set VELTRANA_BENCH_DUMP to a folder to also write the two UTF-8 texts
// there (devanagari.txt, ascii.txt), for timing other tools on the same data.
#include <benchmark/benchmark.h>
#include <iconv.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <string>

#include "TessaronArray.h"

namespace tessaron {
namespace {

constexpr size_t kTextBytes = 20 << 20;

std::string Repeat(std::string_view sample) {
  std::string text;
  text.reserve(kTextBytes + sample.size());
  while (text.size() < kTextBytes) text += sample;
  return text;
}

// Hindi prose with Sanskrit terms, digits and punctuation: mostly three-byte
// characters with ASCII blanks between words.
const std::string& DevanagariText() {
  static const std::string text = Repeat(
      "\xE0\xA4\xB8\xE0\xA4\x82\xE0\xA4\xB8\xE0\xA5\x8D\xE0\xA4\x95\xE0\xA5\x83\xE0\xA4\xA4 "
      "\xE0\xA4\xAD\xE0\xA4\xBE\xE0\xA4\xB7\xE0\xA4\xBE \xE0\xA4\xAD\xE0\xA4\xBE\xE0\xA4\xB0\xE0\xA4\xA4 "
      "\xE0\xA4\x95\xE0\xA5\x80 \xE0\xA4\x8F\xE0\xA4\x95 \xE0\xA4\xAA\xE0\xA5\x8D\xE0\xA4\xB0\xE0\xA4\xBE"
      "\xE0\xA4\x9A\xE0\xA5\x80\xE0\xA4\xA8 \xE0\xA4\xAD\xE0\xA4\xBE\xE0\xA4\xB7\xE0\xA4\xBE "
      "\xE0\xA4\xB9\xE0\xA5\x88\xE0\xA5\xA4 \xE0\xA5\xA7\xE0\xA5\xAF\xE0\xA5\xAA\xE0\xA5\xAD, "
      "\xE0\xA4\xB5\xE0\xA5\x87\xE0\xA4\xA6 \xE0\xA4\x94\xE0\xA4\xB0 "
      "\xE0\xA4\x89\xE0\xA4\xAA\xE0\xA4\xA8\xE0\xA4\xBF\xE0\xA4\xB7\xE0\xA4\xA6\xE0\xA5\x8D (Veda).\n");
  return text;
}

const std::string& AsciiText() {
  static const std::string text =
      Repeat("The quick brown fox jumps over the lazy dog; sphinx of black quartz, judge my vow 0123456789.\n");
  return text;
}

const std::string& TextOf(int64_t kind) { return kind == 0 ? DevanagariText() : AsciiText(); }

void Label(benchmark::State& state) {
  state.SetLabel(state.range(0) == 0 ? "devanagari" : "ascii");
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(TextOf(state.range(0)).size()));
}

// Times `convert` on `input`, which was made from the state's text.
template <class Input, class Convert>
void Measure(benchmark::State& state, const Input& input, Convert&& convert) {
  for (auto _ : state) benchmark::DoNotOptimize(convert(input));
  Label(state);
}

CodePointArray ListOf(int64_t kind) { return UNITOARRAY(TextOf(kind), UNI_UTF8); }
std::string Utf16Of(int64_t kind) { return UNITOUL16(TextOf(kind), UNI_UTF8); }

void Utf8ToArray(benchmark::State& state) {
  Measure(state, TextOf(state.range(0)), [](const std::string& text) { return UNITOARRAY(text, UNI_UTF8); });
}

void ArrayToUtf16LE(benchmark::State& state) {
  Measure(state, ListOf(state.range(0)), [](const CodePointArray& list) { return ARRAYTOUNI(list, UNI_UTF16LE); });
}

void Utf16LEToArray(benchmark::State& state) {
  Measure(state, Utf16Of(state.range(0)), [](const std::string& text) { return UNITOARRAY(text, UNI_UTF16LE); });
}

void ArrayToUtf8(benchmark::State& state) {
  Measure(state, ListOf(state.range(0)), [](const CodePointArray& list) { return ARRAYTOUNI(list, UNI_UTF8); });
}

void Utf8ToUtf16LE(benchmark::State& state) {
  Measure(state, TextOf(state.range(0)), [](const std::string& text) { return U8TOUNI(text, UNI_UTF16LE); });
}

void Utf16LEToUtf8(benchmark::State& state) {
  Measure(state, Utf16Of(state.range(0)), [](const std::string& text) { return UL16TOUNI(text, UNI_UTF8); });
}

void IconvUtf8ToUtf16LE(benchmark::State& state) {
  const std::string& text = TextOf(state.range(0));
  const iconv_t converter = iconv_open("UTF-16LE", "UTF-8");
  std::string buffer(1 << 16, '\0');
  for (auto _ : state) {
    std::string out;
    out.reserve(2 * text.size());
    char* in = const_cast<char*>(text.data());
    size_t inLeft = text.size();
    while (inLeft > 0) {
      char* dst = buffer.data();
      size_t dstLeft = buffer.size();
      if (iconv(converter, &in, &inLeft, &dst, &dstLeft) == static_cast<size_t>(-1) && errno != E2BIG) {
        state.SkipWithError("iconv failed");
        break;
      }
      out.append(buffer.data(), buffer.size() - dstLeft);
    }
    benchmark::DoNotOptimize(out);
  }
  iconv_close(converter);
  Label(state);
}

BENCHMARK(Utf8ToArray)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(ArrayToUtf16LE)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(Utf16LEToArray)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(ArrayToUtf8)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(Utf8ToUtf16LE)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(Utf16LEToUtf8)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(IconvUtf8ToUtf16LE)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Writes the texts once when asked to, before the benchmarks run.
const bool kDumped = [] {
  const char* folder = std::getenv("VELTRANA_BENCH_DUMP");
  if (!folder) return false;
  std::ofstream(std::string(folder) + "/devanagari.txt", std::ios::binary) << DevanagariText();
  std::ofstream(std::string(folder) + "/ascii.txt", std::ios::binary) << AsciiText();
  return true;
}();

}  // namespace
}  // namespace tessaron
