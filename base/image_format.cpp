#include "base/image_format.h"

namespace zelvik {
namespace {

using namespace std::string_view_literals;

struct Signature {
  std::string_view start;
  std::string_view mime;
};

constexpr Signature image_signatures[] = {
    {"\x89PNG\r\n\x1a\n", "image/png"},
    {"\xff\xd8\xff", "image/jpeg"},
    {"GIF87a", "image/gif"},
    {"GIF89a", "image/gif"},
    {"II*\0"sv, "image/tiff"},
    {"MM\0*"sv, "image/tiff"},
};

/// A RIFF container names its format after its four bytes of length.
bool is_webp(std::string_view head) {
  return head.size() >= 12 && head.starts_with("RIFF") && head.substr(8, 4) == "WEBP";
}

}  // namespace

std::optional<std::string_view> sniff_image_mime(std::string_view head) {
  for (const Signature& signature : image_signatures) {
    if (head.starts_with(signature.start)) return signature.mime;
  }
  if (is_webp(head)) return "image/webp";
  return std::nullopt;
}

}  // namespace zelvik
