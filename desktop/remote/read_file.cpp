#include "desktop/remote/read_file.h"

#include <algorithm>

#include "base/encoding.h"
#include "base/text.h"
#include "platform/environment.h"
#include "platform/file_status.h"
#include "platform/open_file.h"

namespace zelvik::remote {
namespace {

constexpr std::uint64_t mebibyte = 1024 * 1024;
constexpr std::uint64_t max_file_size = 100 * mebibyte;
constexpr std::uint64_t max_chunk_size = 2 * mebibyte;

bool consists_of(std::string_view text, std::string_view bytes) {
  return !text.empty() && text.find_first_not_of(bytes) == text.npos;
}

std::string_view without_line_reference(std::string_view path) {
  const std::size_t anchor = path.find("#L");
  if (anchor != path.npos && consists_of(path.substr(anchor + 2), "0123456789-CL"))
    return path.substr(0, anchor);
  for (int numbers = 0; numbers < 2; ++numbers) {
    const std::size_t colon = path.rfind(':');
    const bool after_drive = colon != path.npos && colon >= 2;
    if (after_drive && consists_of(path.substr(colon + 1), "0123456789")) path = path.substr(0, colon);
  }
  return path;
}

fs::path expanded(const std::string& path) {
  if (path != "~" && !path.starts_with("~\\")) return platform::expand_home(path);
  return platform::expand_home("~/" + path.substr(1));
}

std::pair<fs::path, platform::FileStatus> choose_file(const std::string& asked) {
  for (const std::string& candidate : candidate_paths(asked)) {
    const fs::path path = expanded(candidate);
    // Even looking at a share makes Windows sign in to its host.
    if (platform::leads_to_network(candidate) || platform::leads_to_network(to_utf8(path)))
      fail("电脑上不取网络共享上的文件：{}", asked);
    if (contains(candidate, {"\0", 1})) continue;  // The system would read only up to it.
    const auto status = platform::try_file_status(path);
    if (!status) continue;
    if (status->kind == platform::FileKind::file) return {path, *status};
    if (status->kind == platform::FileKind::folder)
      fail("「{}」是个文件夹，手机上打不开，请在电脑上看", path);
  }
  fail("电脑上找不到这个文件：{}（可能已经挪走或删掉了）", asked);
}

platform::File open_file(const fs::path& path) try {
  return {path, platform::File::Mode::read};
} catch (const std::exception&) {
  fail("打不开 {}", path);
}

std::string read_exactly(const fs::path& path, std::uint64_t offset, std::size_t length) {
  platform::File file = open_file(path);
  file.seek(offset);
  std::string bytes(length, '\0');
  std::size_t filled = 0;
  attempt([&] { filled = file.read(bytes); });
  if (filled != length) fail("读 {} 出错（文件可能正在被改写）", path);
  return bytes;
}

}  // namespace

std::vector<std::string> candidate_paths(const std::string& path) {
  std::vector<std::string> candidates{path};
  const auto add = [&](std::string candidate) {
    if (std::ranges::count(candidates, candidate) == 0) candidates.push_back(std::move(candidate));
  };
  if (const std::string decoded = percent_decode(path); is_utf8(decoded)) add(decoded);
  for (const std::string& whole : std::vector{candidates}) add(std::string{without_line_reference(whole)});
  return candidates;
}

FileChunk read_remote_file(const std::string& asked, std::uint64_t offset, std::uint64_t length) {
  const auto [path, status] = choose_file(asked);
  FileChunk chunk{.name = last_component(path).value_or("文件"),
                  .size = status.size,
                  .modified = status.modified_ms,
                  .offset = offset};
  if (chunk.size > max_file_size) {
    fail("这个文件有 {} MB，太大了，手机上取不了（最多 {} MB），请在电脑上打开",
         (chunk.size + mebibyte - 1) / mebibyte, max_file_size / mebibyte);
  }
  length = std::min({length, chunk.size - std::min(offset, chunk.size), max_chunk_size});
  if (length > 0) chunk.data = base64_encode(read_exactly(path, offset, length));
  return chunk;
}

}  // namespace zelvik::remote
