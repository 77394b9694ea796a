// Arithmetic modulo p = 2^255 - 19, for the signature check.
#pragma once

#include <array>
#include <cstdint>

namespace zelvik::account {

/// A 256-bit number, least significant byte first.
using Bytes32 = std::array<std::uint8_t, 32>;

constexpr bool bit_of(const auto& bytes, int index) { return (bytes[index / 8] >> (index % 8)) & 1; }

/// Five limbs of 51 bits, least significant first. Between operations a limb may be slightly larger.
struct FieldElement {
  std::array<std::uint64_t, 5> limbs{};
};

/// Ignores bit 255.
FieldElement fe_from_bytes(const Bytes32& bytes);
/// The one representative below p.
Bytes32 fe_to_bytes(const FieldElement& x);

FieldElement operator+(const FieldElement& a, const FieldElement& b);
FieldElement operator-(const FieldElement& a, const FieldElement& b);
FieldElement operator-(const FieldElement& x);
FieldElement operator*(const FieldElement& a, const FieldElement& b);
bool operator==(const FieldElement& a, const FieldElement& b);
FieldElement fe_pow(const FieldElement& x, const Bytes32& exponent);

}  // namespace zelvik::account
