/*
 * Judges a file by its extension and by a short head that read_head fetches once, so neither of
 * the two checks opens the file itself.
 */
#include "desktop/files/probe.h"

#include "base/image_format.h"
#include "base/text.h"
#include "platform/environment.h"
#include "platform/open_file.h"

namespace zelvik::files {
namespace {

constexpr std::size_t head_size = 16;

}  // namespace

std::string extension_of(const fs::path& path) {
  const std::string extension = to_utf8(path.extension());
  return extension.empty() ? "" : to_lower_ascii(extension.substr(1));
}

std::string read_head(const fs::path& path) {
  std::string head(head_size, '\0');
  // The buffer starts at full length and shrinks to the count read, so a 5-byte file gives a
  // 5-byte head.
  head.resize(platform::File{path, platform::File::Mode::read}.read(head));
  return head;
}

bool looks_like_image(const fs::path& path, std::string_view head) {
  const std::string extension = extension_of(path);
  return sniff_image_mime(head) || extension == "svg" || extension == "bmp";
}

bool looks_like_pdf(std::string_view head) { return head.starts_with("%PDF-"); }

}  // namespace zelvik::files
