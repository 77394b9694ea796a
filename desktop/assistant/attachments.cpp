/*
 * Stores pasted content under the agent's home and classifies paths that the user hands over. Both
 * save functions decode, check the size and only then call store(), so refused content leaves
 * nothing on disk. Classification turns failures into a kind instead of throwing them, which keeps
 * one bad path from spoiling the answer for the others.
 */
#include "desktop/assistant/attachments.h"

#include <algorithm>

#include "base/clock.h"
#include "base/crypto.h"
#include "base/encoding.h"
#include "base/image_format.h"
#include "base/log.h"
#include "base/text.h"
#include "desktop/assistant/file_names.h"
#include "platform/environment.h"
#include "platform/file_status.h"
#include "platform/files.h"

namespace zelvik::assistant {
namespace {

// The limit, 26,214,400 bytes, applies to the decoded content, not to the longer base64 text.
constexpr std::size_t max_file_bytes = 25 << 20;
// Enough for the HEIF check, which looks at bytes 4 to 11.
constexpr std::size_t header_bytes = 16;

fs::path store(const fs::path& folder, std::string_view name, std::string_view content) {
  const fs::path file = folder / path_from_utf8(name);
  with_context(fmt::format("create {}", folder), [&] { platform::create_folder(folder); });
  with_context(fmt::format("write {}", file), [&] { platform::write_file(file, content); });
  return file;
}

// Answers one of four fixed words, so nothing of the given text gets into a file name: ".JPEG"
// gives "jpg", and "/../exe" gives "png".
std::string image_extension(std::string_view given) {
  std::string extension = to_lower_ascii(given);
  extension.erase(0, extension.find_first_not_of('.'));
  if (extension == "jpg" || extension == "jpeg") return "jpg";
  return extension == "gif" || extension == "webp" ? extension : "png";
}

// The size is checked first, because substr throws when the offset lies beyond the end.
bool has_at(std::string_view header, std::size_t offset, std::string_view mark) {
  return header.size() >= offset && header.substr(offset).starts_with(mark);
}

bool is_heif(std::string_view header) {
  constexpr std::array brands{"heic", "heim", "heis", "heix", "hevc", "hevm", "hevs", "hevx", "mif1", "msf1"};
  return has_at(header, 4, "ftyp") &&
         std::ranges::any_of(brands, [&](auto brand) { return has_at(header, 8, brand); });
}

PathKind kind_by_content(const fs::path& file) {
  std::string header(header_bytes, '\0');
  try {
    // A file shorter than the header leaves only the bytes that were read, so no padding is taken
    // for content.
    header.resize(platform::File{file, platform::File::Mode::read}.read(header));
  } catch (const AccessDenied&) {
    // Passed on, so that classify() answers denied. The handler below would make it a plain file.
    throw;
  } catch (const Error&) {
    return PathKind::file;
  }
  if (is_heif(header)) log::warn("HEIC 没转成 JPG，按文件发（{}）：这个系统上转不了 HEIC", file);
  return sniff_image_mime(header) ? PathKind::image : PathKind::file;
}

PathEntry classify(const std::string& given) {
  // Decided on the text alone, before anything touches the path, since even asking for its status
  // could reach out to the network.
  if (platform::leads_to_network(given)) return {given, PathKind::denied};
  try {
    const fs::path path = platform::expand_home(given);
    const platform::FileStatus status = platform::file_status(path);
    // A folder is entered without a size, which therefore stays 0.
    if (status.kind == platform::FileKind::folder) return {given, PathKind::folder};
    return {given, kind_by_content(path), status.size};
  } catch (const AccessDenied&) {
    return {given, PathKind::denied};
  } catch (const Error&) {
    return {given, PathKind::missing};
  }
}

}  // namespace

fs::path save_attachment(const Places& places, std::string_view data, std::string_view name) {
  // Only white space around the data is forgiven. A line break inside it is an error.
  const std::string content =
      with_context("文件数据不是合法的 base64", [&] { return base64_decode(trim(data)); });
  if (content.size() > max_file_bytes) fail("文件超过 25 MB，粘贴不了，请直接拖进来");
  // Six characters of the unique name keep two pastes within the same second in separate folders,
  // so each file can keep its own name.
  const std::string folder = fmt::format("{}-{:.6}", system_clock().unix_seconds(), unique_name(1));
  return store(places.codex_home() / "attachments" / folder, attachment_name(name), content);
}

fs::path save_image(const Places& places, std::string_view data, std::string_view extension) {
  const std::string content =
      with_context("图片数据不是合法的 base64", [&] { return base64_decode(trim(data)); });
  if (content.size() > max_image_bytes) fail("图片超过 20 MB");
  const std::string name =
      fmt::format("{}-{}.{}", system_clock().unix_seconds(), unique_name(3), image_extension(extension));
  return store(places.codex_home() / "images", name, content);
}

std::vector<PathEntry> path_kinds(const std::vector<std::string>& paths) {
  std::vector<PathEntry> entries;
  // Gives one entry for each path, in the same order, duplicates included.
  std::ranges::transform(paths, std::back_inserter(entries), classify);
  return entries;
}

}  // namespace zelvik::assistant
