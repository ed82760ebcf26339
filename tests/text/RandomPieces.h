// Random texts for the tests that hold a fast path to its reference: a
// seeded generator whose seed every failure names while it lives, and texts
// of pieces picked by kind.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace testkit {

class Random {
 public:
  using result_type = std::mt19937::result_type;

  explicit Random(result_type seed)
      : engine_(seed), trace_(__FILE__, __LINE__, "random seed " + std::to_string(seed)) {}
  Random(const Random&) = delete;
  Random& operator=(const Random&) = delete;

  static constexpr result_type min() { return std::mt19937::min(); }
  static constexpr result_type max() { return std::mt19937::max(); }
  result_type operator()() { return engine_(); }

  // A number below `bound`, which is not 0.
  std::size_t Below(std::size_t bound) { return engine_() % bound; }
  // One of `items`, which are not none.
  template <class Items>
  const auto& Pick(const Items& items) {
    return items[Below(std::size(items))];
  }

 private:
  std::mt19937 engine_;
  testing::ScopedTrace trace_;
};

// Pieces of text by kind. A text is made by picking a kind (by its weight),
// then one of its pieces, so that every kind follows every other often,
// however many pieces each kind has.
template <class Text>
struct PieceKinds {
  std::vector<std::vector<Text>> kinds;
  std::vector<double> weights = {};  // of the kinds; none: all alike

  // A text of at least `length` elements.
  Text Make(Random& random, std::size_t length) const {
    std::vector<double> odds = weights;
    if (odds.empty()) odds.assign(kinds.size(), 1.0);
    std::discrete_distribution<std::size_t> kind(odds.begin(), odds.end());
    Text text;
    while (text.size() < length) {
      const Text& piece = random.Pick(kinds[kind(random)]);
      text.insert(text.end(), piece.begin(), piece.end());
    }
    return text;
  }

  // Every piece once, kind by kind.
  std::vector<Text> All() const {
    std::vector<Text> all;
    for (const std::vector<Text>& kind : kinds) all.insert(all.end(), kind.begin(), kind.end());
    return all;
  }
};

}  // namespace testkit
