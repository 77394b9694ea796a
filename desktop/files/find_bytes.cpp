/*
 * Both searches compare 16 bytes at a time with SSE2 and leave the remainder, too short for a full
 * step, to the standard search. The forward one tests 64 start positions per step and compares the
 * whole part only where its first and last byte both fit.
 */
#include "desktop/files/find_bytes.h"

#include <emmintrin.h>

#include <bit>
#include <cstdint>

namespace zelvik::files {
namespace {

constexpr std::size_t lane = sizeof(__m128i);
constexpr std::size_t stride = 4 * lane;

__m128i bytes_equal(const char* bytes, char wanted) {
  return _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes)), _mm_set1_epi8(wanted));
}

/// A bit for each of the 64 positions from `start` at which the part's first and last byte are in place.
std::uint64_t candidates_at(const char* start, std::string_view part) {
  std::uint64_t candidates = 0;
#pragma GCC unroll 4
  for (std::size_t offset = 0; offset < stride; offset += lane) {
    const __m128i first = bytes_equal(start + offset, part.front());
    const __m128i last = bytes_equal(start + offset + part.size() - 1, part.back());
    candidates |= static_cast<std::uint64_t>(_mm_movemask_epi8(_mm_and_si128(first, last))) << offset;
  }
  return candidates;
}

}  // namespace

std::size_t find_bytes(std::string_view text, std::string_view part) {
  if (part.empty()) return 0;
  std::size_t start = 0;
  // The furthest byte a step loads is at start + part.size() + 62, so this bound keeps the loads
  // inside the text.
  for (; start + stride + part.size() <= text.size(); start += stride) {
    // Clears the lowest set bit each round, so candidates come in ascending order and the first
    // match is the answer.
    for (std::uint64_t left = candidates_at(text.data() + start, part); left != 0; left &= left - 1) {
      const std::size_t candidate = start + std::countr_zero(left);
      if (text.substr(candidate).starts_with(part)) return candidate;
    }
  }
  return text.find(part, start);
}

std::size_t find_last_byte(std::string_view text, char byte) {
  std::size_t end = text.size();
  for (; end >= lane; end -= lane) {
    const auto found =
        static_cast<std::uint32_t>(_mm_movemask_epi8(bytes_equal(text.data() + end - lane, byte)));
    // The highest set bit is the last match: for 0b100100 the width is 6, so the offset is 5.
    if (found != 0) return end - lane + (std::bit_width(found) - 1);
  }
  return text.substr(0, end).rfind(byte);
}

}  // namespace zelvik::files
