#include "desktop/assistant/save_download.h"

#include "base/encoding.h"
#include "base/text.h"
#include "desktop/assistant/attachments.h"
#include "desktop/assistant/file_names.h"
#include "platform/environment.h"
#include "platform/file_status.h"
#include "platform/files.h"

namespace zelvik::assistant {
namespace {

fs::path free_download_path(const Places& places, const fs::path& name) {
  const fs::path folder = places.downloads_dir();
  with_context(fmt::format("无法创建 {}", folder), [&] { platform::create_folder(folder); });

  fs::path candidate = folder / name;
  for (int number = 2; platform::path_exists(candidate); ++number) {
    candidate = folder / path_from_utf8(fmt::format("{} {}{}", name.stem(), number, name.extension()));
  }
  return candidate;
}

}  // namespace

fs::path export_image(const Places& places, std::string_view path) {
  if (platform::leads_to_network(path)) fail("不读网络上的文件：{}", path);
  const fs::path source = platform::expand_home(path);
  if (!source.is_absolute()) fail("需要绝对路径：{}", path);
  if (!platform::is_file(source)) fail("文件不存在：{}", source);

  const fs::path copy = free_download_path(places, source.filename());
  with_context(fmt::format("保存到 {} 失败", copy), [&] { platform::copy_file(source, copy); });
  return copy;
}

fs::path save_download(const Places& places, std::string_view data, std::string_view name) {
  const std::string content = with_context("图片数据不对", [&] { return base64_decode(trim(data)); });
  if (content.size() > max_image_bytes) fail("图片太大");

  const fs::path file = free_download_path(places, path_from_utf8(download_name(name)));
  with_context(fmt::format("保存到 {} 失败", file), [&] {
    platform::File{file, platform::File::Mode::create_new}.write(content);
  });
  return file;
}

}  // namespace zelvik::assistant
