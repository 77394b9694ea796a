#include "desktop/assistant/live.h"

#include <algorithm>

#include "base/error.h"
#include "base/text.h"
#include "platform/file_status.h"
#include "platform/files.h"

namespace zelvik::assistant {
namespace {

constexpr std::uint64_t max_events_bytes = 1 << 20;
constexpr std::chrono::milliseconds max_age = std::chrono::days{3};
constexpr std::uint64_t max_folder_bytes = 300 << 20;
constexpr std::size_t max_files = 3000;

std::uint64_t size_or_zero(const fs::path& file) {
  // Asked four times a second, mostly of a file that is not there: no exception is thrown for that.
  std::error_code error;
  const std::uint64_t size = fs::file_size(file, error);
  return error ? 0 : size;
}

std::vector<platform::FolderEntry> pictures_oldest_first(const Places& places) {
  std::vector<platform::FolderEntry> files;
  attempt([&] {
    platform::list_folder(places.live_dir(), [&](platform::FolderEntry entry) {
      const bool kept =
          entry.name == places.live_events().filename() || entry.status.kind == platform::FileKind::folder;
      if (!kept) files.push_back(std::move(entry));
      return true;
    });
  });
  std::ranges::stable_sort(files, {}, [](const auto& file) { return file.status.modified_ms; });
  return files;
}

}  // namespace

LiveFollower::LiveFollower(fs::path events_file)
    : events_file_{std::move(events_file)}, offset_{size_or_zero(events_file_)} {}

std::vector<Json> LiveFollower::poll() {
  const std::uint64_t size = size_or_zero(events_file_);
  if (size < offset_) offset_ = 0;  // Emptied or replaced.
  if (size == offset_) return {};

  std::string added(size - offset_, '\0');
  const bool read = attempt([&] {
    platform::File file{events_file_, platform::File::Mode::read};
    file.seek(offset_);
    added.resize(file.read(added));
  });
  if (!read) return {};

  added.resize(added.rfind('\n') + 1);  // A line still being written is read again next time.
  offset_ += added.size();
  std::vector<Json> values;
  for (const std::string_view line : split_lines(added)) {
    if (auto value = try_parse_json(line)) values.push_back(std::move(*value));
  }
  return values;
}

void trim_live_events(const Places& places) {
  std::error_code ignored;
  if (size_or_zero(places.live_events()) > max_events_bytes)
    fs::resize_file(places.live_events(), 0, ignored);
}

void prune_live_files(const Places& places, std::uint64_t now_ms) {
  const auto files = pictures_oldest_first(places);
  std::size_t count = files.size();
  std::uint64_t bytes = 0;
  for (const auto& file : files) bytes += file.status.size;

  for (const auto& [name, status] : files) {
    const bool recent = status.modified_ms + max_age.count() >= now_ms;
    if (recent && bytes <= max_folder_bytes && count <= max_files) break;
    if (!platform::remove_file(places.live_dir() / name)) continue;
    bytes -= status.size;
    --count;
  }
}

}  // namespace zelvik::assistant
