#include "desktop/account/field25519.h"

namespace zelvik::account {
namespace {

__extension__ using Wide = unsigned __int128;

constexpr int limb_count = 5;
constexpr int limb_bits = 51;
constexpr std::uint64_t limb_mask = (std::uint64_t{1} << limb_bits) - 1;
/// 2^255 is 19 modulo p, so what overflows the top limb comes back at the bottom times this.
constexpr std::uint64_t wrap = 19;

template <class Limb>
FieldElement carried(std::array<Limb, limb_count> limbs) {
  FieldElement x;
  Limb carry = 0;
  for (int i = 0; i < limb_count; ++i) {
    carry += limbs[i];
    x.limbs[i] = static_cast<std::uint64_t>(carry & limb_mask);
    carry >>= limb_bits;
  }
  x.limbs[0] += static_cast<std::uint64_t>(carry) * wrap;
  x.limbs[1] += x.limbs[0] >> limb_bits;
  x.limbs[0] &= limb_mask;
  return x;
}

}  // namespace

FieldElement fe_from_bytes(const Bytes32& bytes) {
  FieldElement x;
  for (int bit = 0; bit < limb_count * limb_bits; ++bit) {
    x.limbs[bit / limb_bits] |= std::uint64_t{bit_of(bytes, bit)} << (bit % limb_bits);
  }
  return x;
}

Bytes32 fe_to_bytes(const FieldElement& x) {
  auto limbs = carried(x.limbs).limbs;
  // The value is now below 2p. It is at least p exactly when adding 19 reaches 2^255.
  std::uint64_t carry = wrap;
  for (const std::uint64_t limb : limbs) carry = (limb + carry) >> limb_bits;
  // Then p is taken off: add 19, and drop bit 255.
  carry *= wrap;
  for (std::uint64_t& limb : limbs) {
    carry += limb;
    limb = carry & limb_mask;
    carry >>= limb_bits;
  }

  Bytes32 bytes{};
  for (int bit = 0; bit < limb_count * limb_bits; ++bit) {
    bytes[bit / 8] |= ((limbs[bit / limb_bits] >> (bit % limb_bits)) & 1) << (bit % 8);
  }
  return bytes;
}

FieldElement operator+(const FieldElement& a, const FieldElement& b) {
  auto sum = a.limbs;
  for (int i = 0; i < limb_count; ++i) sum[i] += b.limbs[i];
  return carried(sum);
}

FieldElement operator-(const FieldElement& a, const FieldElement& b) {
  // 16p is added first, so that no limb goes below zero.
  auto difference = a.limbs;
  for (int i = 0; i < limb_count; ++i) {
    const std::uint64_t limb_of_p = i == 0 ? limb_mask + 1 - wrap : limb_mask;
    difference[i] += 16 * limb_of_p - b.limbs[i];
  }
  return carried(difference);
}

FieldElement operator-(const FieldElement& x) { return FieldElement{} - x; }

FieldElement operator*(const FieldElement& a, const FieldElement& b) {
  std::array<Wide, limb_count> product{};
  for (int i = 0; i < limb_count; ++i) {
    for (int j = 0; j < limb_count; ++j) {
      product[(i + j) % limb_count] += Wide{a.limbs[i]} * (b.limbs[j] * (i + j < limb_count ? 1 : wrap));
    }
  }
  return carried(product);
}

bool operator==(const FieldElement& a, const FieldElement& b) { return fe_to_bytes(a) == fe_to_bytes(b); }

FieldElement fe_pow(const FieldElement& x, const Bytes32& exponent) {
  FieldElement power{{1}};
  for (int bit = 255; bit >= 0; --bit) {
    power = power * power;
    if (bit_of(exponent, bit)) power = power * x;
  }
  return power;
}

}  // namespace zelvik::account
