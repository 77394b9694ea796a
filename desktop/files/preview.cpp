/*
 * Turns a local image into a data URL and a PDF into bare base64, and answers every thumbnail
 * request with an error. Both readers refuse network paths first, then judge the file by its
 * status and first bytes, and read it whole only once it has passed.
 */
#include "desktop/files/preview.h"

#include "base/encoding.h"
#include "base/error.h"
#include "base/image_format.h"
#include "desktop/files/probe.h"
#include "platform/environment.h"
#include "platform/file_status.h"
#include "platform/files.h"

namespace zelvik::files {
namespace {

constexpr std::uint64_t max_image_size = 25 * 1024 * 1024;
constexpr std::uint64_t max_pdf_size = 40 * 1024 * 1024;

constexpr std::pair<std::string_view, std::string_view> mime_by_extension[] = {
    {"png", "image/png"},   {"jpg", "image/jpeg"},    {"jpeg", "image/jpeg"}, {"gif", "image/gif"},
    {"webp", "image/webp"}, {"svg", "image/svg+xml"}, {"bmp", "image/bmp"},
};

// The check must come before any status call, since even looking at a share makes Windows contact
// its host.
fs::path local_path(const std::string& path) {
  if (platform::leads_to_network(path)) fail("不读网络上的文件：{}", path);
  return platform::expand_home(path);
}

auto reading(const fs::path& path, auto&& read) {
  return with_context(fmt::format("读取 {}", path), [&] { return read(path); });
}

std::string_view image_mime(const fs::path& path, std::string_view head) {
  // The signature wins over the name: PNG bytes in photo.gif give image/png.
  if (const auto sniffed = sniff_image_mime(head)) return *sniffed;
  for (const auto& [extension, mime] : mime_by_extension) {
    if (extension == extension_of(path)) return mime;
  }
  fail("不是图片文件：{}", path);
}

bool has_pdf_header(const fs::path& path) {
  std::string head;
  // A failed read leaves head empty, so the file is judged as one without a header.
  attempt([&] { head = read_head(path); });
  return looks_like_pdf(head);
}

}  // namespace

std::string read_image(const std::string& path) {
  const fs::path file = local_path(path);
  if (!file.is_absolute()) fail("需要绝对路径：{}", path);
  const platform::FileStatus status = reading(file, platform::file_status);
  if (status.kind != platform::FileKind::file) fail("读取 {}", file);
  // Checked before the type, so an oversized text file gets the message about size. Exactly
  // 26'214'400 bytes still passes.
  if (status.size > max_image_size) fail("图片超过 25 MB，请直接打开文件");
  const std::string_view mime = image_mime(file, reading(file, read_head));
  return fmt::format("data:{};base64,{}", mime, base64_encode(reading(file, platform::read_file)));
}

std::string read_pdf(const std::string& path) {
  const fs::path file = local_path(path);
  const platform::FileStatus status = reading(file, platform::file_status);
  // The kind is tested first, so a folder is refused without trying to read its head.
  if (status.kind != platform::FileKind::file || !has_pdf_header(file)) fail("不是 PDF：{}", file);
  if (status.size > max_pdf_size) fail("PDF 超过 40 MB，不出预览");
  return base64_encode(reading(file, platform::read_file));
}

std::string thumbnail(const std::string& path) {
  if (platform::leads_to_network(path)) fail("不读网络上的文件");
  fail("这个系统上没有现成的缩略图");
}

}  // namespace zelvik::files
