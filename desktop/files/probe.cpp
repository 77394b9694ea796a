#include "desktop/files/probe.h"

#include "base/text.h"
#include "platform/environment.h"
#include "platform/file.h"

namespace zelvik::files {
namespace {

using namespace std::string_view_literals;

constexpr std::size_t head_size = 16;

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

std::string extension_of(const fs::path& path) {
  const std::string extension = to_utf8(path.extension());
  return extension.empty() ? "" : to_lower_ascii(extension.substr(1));
}

bool leads_to_network(std::string_view path) {
  return is_network_path(path) || is_network_path(to_utf8(platform::expand_home(path)));
}

std::string read_head(const fs::path& path) {
  std::string head(head_size, '\0');
  head.resize(platform::File{path, platform::File::Mode::read}.read(head));
  return head;
}

std::optional<std::string_view> sniff_image_mime(std::string_view head) {
  for (const Signature& signature : image_signatures) {
    if (head.starts_with(signature.start)) return signature.mime;
  }
  if (is_webp(head)) return "image/webp";
  return std::nullopt;
}

bool looks_like_image(const fs::path& path, std::string_view head) {
  const std::string extension = extension_of(path);
  return sniff_image_mime(head) || extension == "svg" || extension == "bmp";
}

bool looks_like_pdf(std::string_view head) { return head.starts_with("%PDF-"); }

}  // namespace zelvik::files
