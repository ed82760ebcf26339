// Sizes of the inputs of the slowest tests. The sanitizer build runs every
// test several times slower, so there these tests take a share of their
// input; what each of them checks stays the same.
#pragma once

#include <cstddef>

namespace veltrana::test_sizes {

#ifdef VELTRANA_SANITIZED_TESTS
inline constexpr std::size_t kSanitizerShare = 4;
#else
inline constexpr std::size_t kSanitizerShare = 1;
#endif

// `size` in the release build, a quarter of it under the sanitizers.
constexpr std::size_t ForBuild(std::size_t size) { return size / kSanitizerShare; }

}  // namespace veltrana::test_sizes
