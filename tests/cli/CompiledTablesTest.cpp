// Conversions run one after another in one process, as the window and the
// in-process fuzz targets run them, share the tables that their cores
// compile once. Each must still give what it gives as the only conversion of
// a fresh process: a loosely keyed table would hand one subtype's tables to
// another, and a run that changed a shared table would change the runs after
// it.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ConversionRun.h"
#include "ConversionTypes.h"

namespace veltrana {
namespace {

struct Case {
  int type;
  std::vector<std::string> subcodes;  // as the console takes them: codes of the type's lists, or texts
  std::string text;                   // the input file's bytes
};

// Devanagari with characters that no script or key scheme holds, on two lines.
const std::string kDevanagari = "नमस्ते दुनिया। क़िर्क ॐ श्री x€ z\r\nदूसरी पंक्ति भाषा ।।\n";
const std::string kKeys = "namaste duniyA. kRSNa x\x80 zq ~\\ J\r\nline two .. 12\n";
const std::string kGlyphs = "D{k =h \xA0\xB1 k\x8A Z\xFF\r\nIr {k \x90\x93\x91k\n";

// clang-format off
const std::vector<Case> kCases = {
    {1, {"OSTRIVAL", "NOCOPY"}, kKeys},
    {1, {"OSTRIVALHINDI", "NOCOPY"}, kKeys},
    {1, {"OSTRIVAL", "COPY"}, kKeys},
    {1, {"WX", "NOCOPY"}, kKeys},
    {1, {"INSCRIPT", "NOCOPY"}, kKeys},
    {1, {"ISCII", "NOCOPY"}, kGlyphs},
    {1, {"BENGALI", "NOCOPY"}, "নমস্কার কী x€\r\nদুই\n"},
    {1, {"THAI", "NOCOPY"}, "สวัสดี เก x€\n"},
    {1, {"TAMIL", "COPY"}, "வணக்கம் ஶ்ரீ x€\n"},
    {2, {"OSTRIVAL", "NOCOPY"}, kDevanagari},
    {2, {"OSTRIVALHINDI", "NOCOPY"}, kDevanagari},
    {2, {"INSCRIPT", "NOCOPY"}, kDevanagari},
    {2, {"ISCII", "NOCOPY"}, kDevanagari},
    {2, {"BENGALI", "NOCOPY"}, kDevanagari},
    {2, {"BENGALI", "COPY"}, kDevanagari},
    {2, {"THAI", "NOCOPY"}, kDevanagari},
    {2, {"TAMIL", "NOCOPY"}, kDevanagari},
    {3, {"DEVLYS010"}, kGlyphs},
    {3, {"KRUTIDEV010"}, kGlyphs},
    {3, {"KRISHNA"}, kGlyphs},
    {3, {"AGRA"}, kGlyphs},
    {4, {"DEVLYS010"}, kDevanagari},
    {4, {"KRUTIDEV010"}, kDevanagari},
    {4, {"KRISHNA"}, kDevanagari},
    {4, {"AGRA"}, kDevanagari},
    {5, {"IAST", "NOCOPY"}, kKeys},
    {5, {"IAST", "COPY"}, kKeys},
    {5, {"IASTCYR", "NOCOPY"}, kKeys},
    {5, {"KOLKATA", "NOCOPY"}, kKeys},
    {5, {"HUNTER", "NOCOPY"}, kKeys},
    {5, {"IRPT", "NOCOPY"}, kKeys},
    {6, {"IAST", "NOCOPY"}, "namaste ā ṛ ṣ x€ ~^$@\n"},
    {6, {"IAST", "COPY"}, "namaste ā ṛ ṣ x€ ~^$@\n"},
    {6, {"IASTCYR", "NOCOPY"}, "намасте ā x€\n"},
    {6, {"KOLKATA", "NOCOPY"}, "namastē ā ṝ ṣ x€\n"},
    {7, {"SARVEL97"}, kKeys},
    {7, {"SARVELTRANS97"}, kKeys},
    {7, {"SANSKRIT99"}, kKeys},
    {7, {"PALLADIO"}, kKeys},
    {7, {"SANSKRIT98"}, kKeys},
    {7, {"TRANSLIT98"}, kKeys},
    {8, {"SARVEL97"}, kGlyphs},
    {8, {"SARVELTRANS97"}, kGlyphs},
    {8, {"SANSKRIT99"}, kGlyphs},
    {8, {"PALLADIO"}, kGlyphs},
    {8, {"SANSKRIT98"}, kGlyphs},
    {8, {"TRANSLIT98"}, kGlyphs},
    // A glyph font's common pieces, placed by the runs of another text, are
    // kept for the thread's later runs.
    {8, {"SARVEL97"}, kKeys},
    {8, {"SANSKRIT99"}, kKeys},
    {9, {"ITRANS", "NOCOPY"}, kKeys},
    {9, {"ITRANS", "COPY"}, kKeys},
    {9, {"HARVARD", "NOCOPY"}, kKeys},
    {9, {"VELTHUIS", "NOCOPY"}, kKeys},
    {9, {"SLP1", "NOCOPY"}, kKeys},
    {10, {"ITRANS", "NOCOPY"}, kKeys},
    {10, {"HARVARD", "NOCOPY"}, kKeys},
    {10, {"VELTHUIS", "NOCOPY"}, kKeys},
    {10, {"VELTHUIS", "COPY"}, kKeys},
    {10, {"SLP1", "NOCOPY"}, kKeys},
    {12, {"1", "0"}, kDevanagari},
    {13, {"DANDAS", "COPY"}, kDevanagari},
    {13, {"LINEBREAKS", "NOCOPY"}, kDevanagari},
    {14, {"TOENTITY", "HEXADECIMAL", "CHAR"}, kDevanagari},
    {14, {"FROMENTITY", "DECIMAL", "NOCHAR"}, "&#x915;&amp;&nbsp;&bogus; &#2325;\n"},
    {15, {"TOUNICODE"}, kGlyphs},
    {15, {"FROMUNICODE"}, kDevanagari},
    {16, {"ANSI"}, kDevanagari},
};
// clang-format on

// The starting settings with the case's type and subtype chosen as the
// console chooses them from its codes.
Sys& ChosenSettings(const Case& run) {
  Sys& sys = fuzz::FreshSettings();
  sys.nConvType = run.type;
  const ConversionType& type = *ConversionTypeOf(run.type);
  for (int n = 0; n < type.RequiredSubcodes(); ++n) {
    const Subcode& rule = type.subcodes[static_cast<size_t>(n)];
    const std::string& code = run.subcodes.at(static_cast<size_t>(n));
    int index = 0;
    if (rule.codes) {
      const List<std::string>& codes = sys.*rule.codes;
      for (int i = 1; i <= codes.size() && index == 0; ++i) index = codes[i] == code ? i : 0;
      EXPECT_NE(index, 0) << "no code " << code << " for type " << run.type;
    }
    rule.set(sys, index, code);
  }
  return sys;
}

// What a run left, as one text: output, its type, counts, report, stop.
std::string Result(const Case& run) {
  const fuzz::Outcome outcome = fuzz::ConvertInProcess(ChosenSettings(run), run.text, fuzz::AsReadFromFile, true);
  return std::to_string(outcome.outType) + " " + std::to_string(outcome.invalid) + " " +
         std::to_string(outcome.untransformable) + (outcome.stopped ? " stopped\n" : "\n") + outcome.output +
         "\n--- report\n" + outcome.report;
}

// The case's result as the first and only conversion of a process: a child
// forked before this process converts anything (ctest runs each test in a
// process of its own).
std::string ResultInFreshProcess(const Case& run) {
  int channel[2];
  if (pipe(channel) != 0) return "no pipe";
  const pid_t child = fork();
  if (child == 0) {
    close(channel[0]);
    std::string result;
    try {
      result = Result(run);
    } catch (...) {
      _exit(1);
    }
    for (size_t written = 0; written < result.size();) {
      const ssize_t count = write(channel[1], result.data() + written, result.size() - written);
      if (count <= 0) _exit(1);
      written += static_cast<size_t>(count);
    }
    _exit(0);
  }
  close(channel[1]);
  std::string result;
  char buffer[4096];
  for (ssize_t count; (count = read(channel[0], buffer, sizeof buffer)) > 0;) {
    result.append(buffer, static_cast<size_t>(count));
  }
  close(channel[0]);
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  return result;
}

TEST(CompiledTables, EveryRunOfAProcessGivesWhatAFreshProcessGives) {
  std::vector<std::string> fresh;
  for (const Case& run : kCases) fresh.push_back(ResultInFreshProcess(run));
  // Different types, subtypes and copy flags interleaved, forwards and then
  // backwards, each case twice in a row the second time round.
  std::vector<size_t> order(kCases.size());
  for (size_t n = 0; n < order.size(); ++n) order[n] = n;
  std::vector<size_t> sequence = order;
  std::ranges::reverse(order);
  for (const size_t n : order) sequence.insert(sequence.end(), {n, n});
  for (const size_t n : sequence) {
    const Case& run = kCases[n];
    EXPECT_EQ(Result(run), fresh[n]) << "type " << run.type << " " << run.subcodes.front() << " (case " << n << ")";
  }
  // The cases would not tell a loosely keyed table apart if subtypes of a
  // type gave the same result.
  for (size_t n = 1; n < kCases.size(); ++n) {
    if (kCases[n].type == kCases[n - 1].type && kCases[n].text == kCases[n - 1].text) {
      EXPECT_TRUE(fresh[n] != fresh[n - 1]) << "type " << kCases[n].type << " " << kCases[n].subcodes.front();
    }
  }
}

}  // namespace
}  // namespace veltrana
