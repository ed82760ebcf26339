// The agreement harness of the conversion cores. Each core's scan must leave
// what the core's rules leave (output, counts and report) on random texts of
// the pieces that its scan treats specially (a core names them as kinds:
// half forms, rephs, nukta keys, line breaks of every kind, bad bytes ...),
// on each piece alone, and on each piece at the end of a text.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <ostream>
#include <string>
#include <vector>

#include "RandomPieces.h"

namespace veltrana {

using testkit::PieceKinds;
using testkit::Random;

// What a routine's run leaves: the output, the counts and the report.
struct RunResult {
  std::string output;
  int64_t invalid;
  int64_t untransformable;
  std::string report;

  bool operator==(const RunResult&) const = default;
};

inline void PrintTo(const RunResult& result, std::ostream* os) {
  *os << result.invalid << " invalid, " << result.untransformable << " untransformable, output of "
      << result.output.size() << " bytes";
}

// Random texts of each length, each piece alone, and each piece after a
// short random text, where the end of the text meets it.
template <class Text>
std::vector<Text> AgreementTexts(const PieceKinds<Text>& pieces, Random& random,
                                 std::initializer_list<std::size_t> lengths) {
  std::vector<Text> texts;
  for (const std::size_t length : lengths) texts.push_back(pieces.Make(random, length));
  for (const Text& piece : pieces.All()) {
    texts.push_back(piece);
    Text ending = pieces.Make(random, 8);
    ending.insert(ending.end(), piece.begin(), piece.end());
    texts.push_back(ending);
  }
  return texts;
}

// A text as a failure names it: its length and its first elements.
template <class Text>
std::string Excerpt(const Text& text) {
  constexpr std::size_t kShown = 48;
  const Text start(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(std::min(text.size(), kShown)));
  return std::to_string(text.size()) + " long, starting " + testing::PrintToString(start);
}

// Runs the rules and the scan over each text (each a callable from a text
// to what the core leaves, comparable with ==); stops at the first text on
// which they differ, and names it.
template <class Text, class Rules, class Scan>
void ExpectAgreement(const std::vector<Text>& texts, Rules rules, Scan scan) {
  for (std::size_t i = 0; i < texts.size(); ++i) {
    const auto byRules = rules(texts[i]);
    const auto byScan = scan(texts[i]);
    if (byScan == byRules) continue;
    ADD_FAILURE() << "the scan departs from the rules on text " << i + 1 << " of " << texts.size() << ", "
                  << Excerpt(texts[i]) << "\n by the rules: " << testing::PrintToString(byRules)
                  << "\n by the scan: " << testing::PrintToString(byScan);
    return;
  }
}

}  // namespace veltrana
