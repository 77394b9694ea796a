// Bytes as text: hexadecimal, base64 and percent-encoding.
#pragma once

#include <string>
#include <string_view>

namespace zelvik {

/// Lower case.
std::string to_hex(std::string_view bytes);

/// The standard alphabet with "=" padding. Decoding is strict: it fails on a foreign byte, wrong
/// padding, or trailing bits that are not zero.
std::string base64_encode(std::string_view bytes);
std::string base64_decode(std::string_view text);

/// The URL-safe alphabet without padding, decoded as strictly.
std::string base64url_encode(std::string_view bytes);
std::string base64url_decode(std::string_view text);

/// Escapes everything but ASCII letters, digits, "-._~" and the bytes of `keep`.
std::string percent_encode(std::string_view bytes, std::string_view keep = {});
/// A "%" without two hexadecimal digits behind it stands for itself.
std::string percent_decode(std::string_view text);

}  // namespace zelvik
