#include "base/encoding.h"

#include <array>
#include <cstdint>

#include "base/error.h"
#include "base/text.h"

namespace zelvik {
namespace {

std::size_t padding_for(std::string_view symbols) { return (4 - symbols.size() % 4) % 4; }

class Alphabet {
 public:
  constexpr explicit Alphabet(std::string_view symbols) : symbols_{symbols} {
    values_.fill(foreign);
    for (std::uint8_t value = 0; const char symbol : symbols)
      values_[static_cast<std::uint8_t>(symbol)] = value++;
  }

  std::string encode(std::string_view bytes) const {
    std::string text((bytes.size() * 4 + 2) / 3, '\0');
    char* out = text.data();
    unsigned bits = 0, count = 0;
    for (const unsigned char byte : bytes) {
      bits = bits << 8 | byte;
      for (count += 8; count >= 6;) *out++ = symbols_[bits >> (count -= 6) & 63];
    }
    if (count > 0) *out = symbols_[bits << (6 - count) & 63];
    return text;
  }

  /// `padding` is how many "=" followed the text, where there must be as many as fill its last group.
  std::string decode(std::string_view text, std::optional<std::size_t> padding) const {
    std::string bytes(text.size() * 3 / 4, '\0');
    char* out = bytes.data();
    unsigned bits = 0, count = 0;
    for (std::size_t at = 0; at < text.size(); ++at) {
      const auto symbol = static_cast<std::uint8_t>(text[at]);
      if (values_[symbol] == foreign) fail("Invalid symbol {}, offset {}.", symbol, at);
      bits = bits << 6 | values_[symbol];
      if ((count += 6) >= 8) *out++ = static_cast<char>(bits >> (count -= 8));
    }
    if (text.size() % 4 == 1) fail("Invalid input length: {}", text.size());
    if (padding && *padding != padding_for(text)) fail("Invalid padding");
    if ((bits & ((1u << count) - 1)) != 0) {
      fail("Invalid last symbol {}, offset {}.", static_cast<std::uint8_t>(text.back()), text.size() - 1);
    }
    return bytes;
  }

 private:
  static constexpr std::uint8_t foreign = 0xFF;
  std::string_view symbols_;
  std::array<std::uint8_t, 256> values_{};
};

constexpr Alphabet standard{"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/"};
constexpr Alphabet url_safe{"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_"};

}  // namespace

std::string to_hex(std::string_view bytes) {
  std::string text;
  for (const unsigned char byte : bytes) text += fmt::format("{:02x}", byte);
  return text;
}

std::string base64_encode(std::string_view bytes) {
  std::string text = standard.encode(bytes);
  text.append(padding_for(text), '=');
  return text;
}

std::string base64_decode(std::string_view text) {
  const std::string_view symbols = trim_end(text, "=");
  return standard.decode(symbols, text.size() - symbols.size());
}

std::string base64url_encode(std::string_view bytes) { return url_safe.encode(bytes); }

std::string base64url_decode(std::string_view text) { return url_safe.decode(text, std::nullopt); }

std::string percent_encode(std::string_view bytes, std::string_view keep) {
  std::string text;
  for (const char byte : bytes) {
    const bool plain = is_ascii_alnum(byte) || contains("-._~", {&byte, 1}) || contains(keep, {&byte, 1});
    text += plain ? std::string(1, byte) : fmt::format("%{:02X}", static_cast<unsigned char>(byte));
  }
  return text;
}

std::string percent_decode(std::string_view text) {
  std::string bytes;
  for (std::size_t at = 0; at < text.size(); ++at) {
    const bool escape = text[at] == '%' && at + 2 < text.size();
    const auto value = escape ? parse_integer<std::uint8_t>(text.substr(at + 1, 2), 16) : std::nullopt;
    bytes += value ? static_cast<char>(*value) : text[at];
    if (value) at += 2;
  }
  return bytes;
}

}  // namespace zelvik
