/*
 * Checks Ed25519 signatures by testing S·B = R + k·A, where A is the public key, R and S are the
 * signature's halves and k is a SHA-512 hash reduced modulo the group order. Points are unpacked
 * from 32 bytes into extended coordinates, added and multiplied there, and packed again for the
 * comparison. Numbers are little-endian throughout, and encodings that are not in their one
 * reduced form are refused.
 */
#include "desktop/account/ed25519.h"

#include <algorithm>
#include <optional>

#include "base/crypto.h"
#include "base/encoding.h"
#include "base/error.h"
#include "base/text.h"
#include "desktop/account/field25519.h"

namespace zelvik::account {
namespace {

constexpr std::size_t key_size = 32;
constexpr std::size_t signature_size = 64;
constexpr std::uint8_t sign_bit = 0x80;

// Builds constants whose inner bytes are all alike. For example p - 2 = 2^255 - 21 is eb, thirty
// times ff, then 7f.
constexpr Bytes32 filled(std::uint8_t first, std::uint8_t middle, std::uint8_t last) {
  Bytes32 bytes;
  bytes.fill(middle);
  bytes.front() = first;
  bytes.back() = last;
  return bytes;
}

constexpr Bytes32 p_minus_2 = filled(0xeb, 0xff, 0x7f);
constexpr Bytes32 p_minus_5_over_8 = filled(0xfd, 0xff, 0x0f);
constexpr Bytes32 p_minus_1_over_4 = filled(0xfb, 0xff, 0x1f);
constexpr Bytes32 encoded_base_point = filled(0x58, 0x66, 0x66);
/// L = 2^252 + 27742317777372353535851937790883648493.
constexpr Bytes32 group_order{0xed, 0xd3, 0xf5, 0x5c, 0x1a, 0x63, 0x12, 0x58, 0xd6, 0x9c, 0xf7,
                              0xa2, 0xde, 0xf9, 0xde, 0x14, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
                              0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x10};

constexpr FieldElement zero{};
constexpr FieldElement one{{1}};

// By Fermat's little theorem x^(p-2) is 1/x; zero gives zero.
FieldElement inverse(const FieldElement& x) { return fe_pow(x, p_minus_2); }
bool is_odd(const FieldElement& x) { return bit_of(fe_to_bytes(x), 0); }

/// The d of the curve -x² + y² = 1 + d·x²·y².
const FieldElement& curve_d() {
  static const FieldElement d = -FieldElement{{121665}} * inverse({{121666}});
  return d;
}

/// The affine point (x / z, y / z), with t = x·y / z. By default the neutral element.
struct ExtendedPoint {
  FieldElement x = zero, y = one, z = one, t = zero;
};

/// Complete: it also doubles.
ExtendedPoint point_add(const ExtendedPoint& p, const ExtendedPoint& q) {
  const FieldElement a = (p.y - p.x) * (q.y - q.x);
  const FieldElement b = (p.y + p.x) * (q.y + q.x);
  const FieldElement c = p.t * (curve_d() + curve_d()) * q.t;
  const FieldElement d = (p.z + p.z) * q.z;
  const FieldElement e = b - a, f = d - c, g = d + c, h = b + a;
  // The new t needs no division: x·y/z = (e·f)(g·h)/(f·g) = e·h.
  return {.x = e * f, .y = g * h, .z = f * g, .t = e * h};
}

// Double-and-add from the top bit: for scalar 5, binary 101, the sum goes P, 2P, 4P, 5P. Leading
// zero bits only double the neutral element, which stays neutral.
ExtendedPoint scalar_mul(const ExtendedPoint& point, const Bytes32& scalar) {
  ExtendedPoint sum;
  for (int bit = 255; bit >= 0; --bit) {
    sum = point_add(sum, sum);
    if (bit_of(scalar, bit)) sum = point_add(sum, point);
  }
  return sum;
}

Bytes32 compress_point(const ExtendedPoint& point) {
  // One point has many (x, y, z) forms; dividing by z makes the bytes equal for equal points.
  const FieldElement scale = inverse(point.z);
  Bytes32 bytes = fe_to_bytes(point.y * scale);
  if (is_odd(point.x * scale)) bytes.back() |= sign_bit;
  return bytes;
}

/// A square root of u / v, when there is one.
std::optional<FieldElement> root_of_ratio(const FieldElement& u, const FieldElement& v) {
  const FieldElement v3 = v * v * v;
  // This is u·v³·(u·v⁷)^((p-5)/8). If u/v has a root, v·x² comes out as u or -u, and the second
  // case is mended by the root of -1, whose square flips the sign.
  const FieldElement x = u * v3 * fe_pow(u * v3 * v3 * v, p_minus_5_over_8);
  if (v * x * x == u) return x;
  if (v * x * x == -u) return x * fe_pow({{2}}, p_minus_1_over_4);  // Times the root of -1.
  return std::nullopt;
}

std::optional<ExtendedPoint> decompress_point(Bytes32 bytes) {
  const bool x_is_odd = bytes.back() & sign_bit;
  bytes.back() &= ~sign_bit;
  const FieldElement y = fe_from_bytes(bytes);
  // A y of p or more comes back reduced, hence different: p + 1 would return as 1.
  if (fe_to_bytes(y) != bytes) return std::nullopt;

  std::optional<FieldElement> x = root_of_ratio(y * y - one, curve_d() * y * y + one);
  if (!x || (*x == zero && x_is_odd)) return std::nullopt;
  // Since p is odd, x and p - x have opposite parity, so negating picks the other root.
  if (is_odd(*x) != x_is_odd) x = -*x;
  return ExtendedPoint{.x = *x, .y = y, .z = one, .t = *x * y};
}

bool is_below_order(const Bytes32& scalar) {
  // Reversed iterators compare from the most significant byte. Equality gives false, so the order
  // itself is refused.
  return std::lexicographical_compare(scalar.rbegin(), scalar.rend(), group_order.rbegin(),
                                      group_order.rend());
}

/// The remainder of a little-endian number by L, through long division bit by bit.
Bytes32 reduce_scalar(std::string_view number) {
  // Between rounds rest stays below L. Doubled with one bit added it is below 2L, so it fits 32
  // bytes, the carry ends at 0, and one subtraction is enough.
  Bytes32 rest{};
  for (int bit = static_cast<int>(number.size()) * 8 - 1; bit >= 0; --bit) {
    int carry = bit_of(number, bit);
    for (std::uint8_t& byte : rest) {
      carry += 2 * byte;
      byte = static_cast<std::uint8_t>(carry);
      carry >>= 8;
    }
    if (is_below_order(rest)) continue;
    for (std::size_t i = 0; i < rest.size(); ++i) {
      // A negative carry is the borrow: 0x00 - 0xed = -237 stores 19 and carries -1.
      carry += rest[i] - group_order[i];
      rest[i] = static_cast<std::uint8_t>(carry);
      carry >>= 8;
    }
  }
  return rest;
}

// Needs at least 32 bytes; the callers' length checks must come first.
Bytes32 bytes32(std::string_view bytes) {
  Bytes32 copy;
  std::copy_n(bytes.begin(), copy.size(), copy.begin());
  return copy;
}

}  // namespace

bool is_valid_signature(std::string_view public_key, std::string_view message, std::string_view signature) {
  if (public_key.size() != key_size || signature.size() != signature_size) return false;
  const std::string_view encoded_r = signature.substr(0, signature_size / 2);
  const Bytes32 s = bytes32(signature.substr(signature_size / 2));
  const std::optional<ExtendedPoint> a = decompress_point(bytes32(public_key));
  const std::optional<ExtendedPoint> r = decompress_point(bytes32(encoded_r));
  // Without the bound on S, adding L to it would give a second signature for the same message.
  if (!is_below_order(s) || !a || !r) return false;

  const Bytes32 k =
      reduce_scalar(Hasher{HashKind::sha512}.update(encoded_r).update(public_key).update(message).finish());
  const ExtendedPoint base = *decompress_point(encoded_base_point);
  return compress_point(scalar_mul(base, s)) == compress_point(point_add(*r, scalar_mul(*a, k)));
}

void verify_profile_signature(std::string_view public_key, std::string_view message,
                              std::string_view signature) {
  const std::string key_bytes = with_context("公钥编码错误", [&] { return base64_decode(public_key); });
  const std::string signature_bytes =
      with_context("签名编码错误", [&] { return base64_decode(trim(signature)); });
  // Lengths are checked here too, so that each has its own error text instead of the general
  // refusal.
  if (key_bytes.size() != key_size) fail("公钥长度错误");
  if (signature_bytes.size() != signature_size) fail("签名长度错误");
  if (!is_valid_signature(key_bytes, message, signature_bytes))
    fail("配置签名校验失败，已拒绝（可能被篡改）");
}

}  // namespace zelvik::account
