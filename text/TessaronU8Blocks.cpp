#include "TessaronU8Blocks.h"

#include <algorithm>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define TESSARON_U8_BLOCKS_AVX2 1
#endif

namespace tessaron::detail {

#if TESSARON_U8_BLOCKS_AVX2
namespace {

#define TESSARON_AVX2 __attribute__((target("avx2")))

// Validation by the classes of byte pairs: each byte and the one before it
// are looked up by their nibbles in three tables, whose results share a bit
// only for a pair that no valid text holds. Third and fourth bytes of a
// sequence are told apart from stray continuation bytes by the bytes two and
// three places back.
constexpr uint8_t kTooShort = 1 << 0;      // a lead byte not followed by a continuation byte
constexpr uint8_t kTooLong = 1 << 1;       // a continuation byte after a 7-bit byte
constexpr uint8_t kOverlong3 = 1 << 2;     // E0 80..9F
constexpr uint8_t kTooLarge = 1 << 3;      // F4 90..BF, F5..FF
constexpr uint8_t kSurrogate = 1 << 4;     // ED A0..BF
constexpr uint8_t kOverlong2 = 1 << 5;     // C0, C1
constexpr uint8_t kTooLarge1000 = 1 << 6;  // F5..FF 80..8F
constexpr uint8_t kOverlong4 = 1 << 6;     // F0 80..8F
constexpr uint8_t kTwoContinuations = 1 << 7;
constexpr uint8_t kCarry = kTooShort | kTooLong | kTwoContinuations;

// A 16-entry table in both halves of a vector, for byte shuffles.
TESSARON_AVX2 __m256i NibbleTable(const uint8_t (&t)[16]) {
  const __m128i half = _mm_loadu_si128(reinterpret_cast<const __m128i*>(t));
  return _mm256_broadcastsi128_si256(half);
}

// clang-format off
constexpr uint8_t kFirstHigh[16] = {
    kTooLong, kTooLong, kTooLong, kTooLong, kTooLong, kTooLong, kTooLong, kTooLong,
    kTwoContinuations, kTwoContinuations, kTwoContinuations, kTwoContinuations,
    kTooShort | kOverlong2,
    kTooShort,
    kTooShort | kOverlong3 | kSurrogate,
    kTooShort | kTooLarge | kTooLarge1000 | kOverlong4};

constexpr uint8_t kFirstLow[16] = {
    kCarry | kOverlong3 | kOverlong2 | kOverlong4,
    kCarry | kOverlong2,
    kCarry,
    kCarry,
    kCarry | kTooLarge,
    kCarry | kTooLarge | kTooLarge1000,
    kCarry | kTooLarge | kTooLarge1000,
    kCarry | kTooLarge | kTooLarge1000,
    kCarry | kTooLarge | kTooLarge1000,
    kCarry | kTooLarge | kTooLarge1000,
    kCarry | kTooLarge | kTooLarge1000,
    kCarry | kTooLarge | kTooLarge1000,
    kCarry | kTooLarge | kTooLarge1000,
    kCarry | kTooLarge | kTooLarge1000 | kSurrogate,
    kCarry | kTooLarge | kTooLarge1000,
    kCarry | kTooLarge | kTooLarge1000};

constexpr uint8_t kSecondHigh[16] = {
    kTooShort, kTooShort, kTooShort, kTooShort, kTooShort, kTooShort, kTooShort, kTooShort,
    kTooLong | kOverlong2 | kTwoContinuations | kOverlong3 | kTooLarge1000 | kOverlong4,
    kTooLong | kOverlong2 | kTwoContinuations | kOverlong3 | kTooLarge,
    kTooLong | kOverlong2 | kTwoContinuations | kSurrogate | kTooLarge,
    kTooLong | kOverlong2 | kTwoContinuations | kSurrogate | kTooLarge,
    kTooShort, kTooShort, kTooShort, kTooShort};
// clang-format on

// The bytes of `input` moved `n` places later, the last `n` bytes of
// `previous` in front.
template <int n>
TESSARON_AVX2 __m256i Earlier(__m256i input, __m256i previous) {
  return _mm256_alignr_epi8(input, _mm256_permute2x128_si256(previous, input, 0x21), 16 - n);
}

TESSARON_AVX2 __m256i HighNibbles(__m256i v) {
  return _mm256_and_si256(_mm256_srli_epi16(v, 4), _mm256_set1_epi8(0x0F));
}

// Nonzero bytes where `input`, the 32 bytes after `previous`, breaks a rule
// of UTF-8 or holds a byte of 0xEF or more.
TESSARON_AVX2 __m256i Faults(__m256i input, __m256i previous) {
  const __m256i prev1 = Earlier<1>(input, previous);
  const __m256i pairs = _mm256_and_si256(
      _mm256_and_si256(_mm256_shuffle_epi8(NibbleTable(kFirstHigh), HighNibbles(prev1)),
                       _mm256_shuffle_epi8(NibbleTable(kFirstLow), _mm256_and_si256(prev1, _mm256_set1_epi8(0x0F)))),
      _mm256_shuffle_epi8(NibbleTable(kSecondHigh), HighNibbles(input)));
  const __m256i third = _mm256_subs_epu8(Earlier<2>(input, previous), _mm256_set1_epi8(static_cast<char>(0xE0 - 0x80)));
  const __m256i fourth =
      _mm256_subs_epu8(Earlier<3>(input, previous), _mm256_set1_epi8(static_cast<char>(0xF0 - 0x80)));
  const __m256i mustContinue =
      _mm256_and_si256(_mm256_or_si256(third, fourth), _mm256_set1_epi8(static_cast<char>(0x80)));
  const __m256i highBytes = _mm256_subs_epu8(input, _mm256_set1_epi8(static_cast<char>(0xEE)));
  return _mm256_or_si256(_mm256_xor_si256(mustContinue, pairs), highBytes);
}

// Nonzero when the last bytes of `block` start a sequence that goes on past it.
TESSARON_AVX2 bool EndsInsideSequence(__m256i block) {
  const __m256i limits = _mm256_setr_epi8(-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
                                          -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, static_cast<char>(0xF0 - 1),
                                          static_cast<char>(0xE0 - 1), static_cast<char>(0xC0 - 1));
  const __m256i past = _mm256_subs_epu8(block, limits);
  return !_mm256_testz_si256(past, past);
}

TESSARON_AVX2 std::size_t ValidBlocksAvx2(const uint8_t* bytes, std::size_t size) {
  __m256i previous = _mm256_setzero_si256();
  std::size_t at = 0;
  for (; at + kU8BlockBytes <= size; at += kU8BlockBytes) {
    const __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes + at));
    const __m256i high = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes + at + 32));
    if (_mm256_movemask_epi8(_mm256_or_si256(low, high)) == 0) {
      if (EndsInsideSequence(previous)) break;
    } else {
      const __m256i faults = _mm256_or_si256(Faults(low, previous), Faults(high, low));
      if (!_mm256_testz_si256(faults, faults)) break;
    }
    previous = high;
  }
  return at;
}

// Continuation bytes, read as signed, are -128 to -65: a lead or 7-bit
// byte is above -65. Each lane counts in a byte for at most 255 pieces.
TESSARON_AVX2 std::size_t LeadBytesAvx2(const uint8_t* bytes, std::size_t size, std::size_t* counted) {
  const __m256i lastContinuation = _mm256_set1_epi8(-65);
  const __m256i zero = _mm256_setzero_si256();
  std::size_t count = 0;
  std::size_t at = 0;
  while (at + 32 <= size) {
    const std::size_t pieces = std::min<std::size_t>((size - at) / 32, 255);
    __m256i lanes = zero;
    for (std::size_t n = 0; n < pieces; ++n, at += 32) {
      const __m256i piece = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes + at));
      lanes = _mm256_sub_epi8(lanes, _mm256_cmpgt_epi8(piece, lastContinuation));
    }
    const __m256i sums = _mm256_sad_epu8(lanes, zero);
    count += static_cast<std::size_t>(_mm256_extract_epi64(sums, 0) + _mm256_extract_epi64(sums, 1) +
                                      _mm256_extract_epi64(sums, 2) + _mm256_extract_epi64(sums, 3));
  }
  *counted = at;
  return count;
}

bool HasAvx2() {
  static const bool has = __builtin_cpu_supports("avx2");
  return has;
}

}  // namespace
#endif

namespace {

// Where the character that reaches `end` begins, when it goes on past it;
// otherwise `end`. The bytes before `end` are valid, with leads below 0xEF.
std::size_t BoundaryAtOrBefore(const uint8_t* bytes, std::size_t end) {
  for (std::size_t k = end; k > 0 && end - k < 3;) {
    const uint8_t byte = bytes[--k];
    if (byte < 0x80) return end;
    if (byte >= 0xC0) return k + (byte >= 0xE0 ? 3 : 2) > end ? k : end;
  }
  return end;
}

}  // namespace

std::size_t ValidBlocksBelowEF(const uint8_t* bytes, std::size_t size) {
#if TESSARON_U8_BLOCKS_AVX2
  if (HasAvx2()) return BoundaryAtOrBefore(bytes, ValidBlocksAvx2(bytes, size));
#endif
  (void)bytes;
  (void)size;
  return 0;
}

std::size_t LeadBytesInPieces(const uint8_t* bytes, std::size_t size, std::size_t* counted) {
#if TESSARON_U8_BLOCKS_AVX2
  if (HasAvx2()) return LeadBytesAvx2(bytes, size, counted);
#endif
  (void)bytes;
  (void)size;
  *counted = 0;
  return 0;
}

}  // namespace tessaron::detail
