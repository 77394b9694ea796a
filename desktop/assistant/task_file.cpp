#include "desktop/assistant/task_file.h"

#include "base/error.h"
#include "base/log.h"
#include "base/text.h"
#include "base/with_reason.h"
#include "platform/files.h"

namespace zelvik::assistant {
namespace {

Json empty_list() { return {{"tasks", Json::array()}, {"version", 1}}; }

bool is_task_list(const Json& data) { return member(data, "tasks").is_array(); }

/// Nothing only when the file certainly does not exist.
std::optional<std::string> read_text(const fs::path& path) {
  std::error_code ignored;
  if (fs::status(path, ignored).type() == fs::file_type::not_found) return std::nullopt;
  std::string text = platform::read_file(path);
  if (!is_utf8(text)) fail("the file is not UTF-8");
  return text;
}

}  // namespace

Json TaskFile::load() {
  const std::scoped_lock lock{mutex_};
  unread_ = true;
  try {
    const auto text = read_text(path_);
    Json list = text ? try_parse_json(*text).value_or(nullptr) : empty_list();
    if (!is_task_list(list)) list = set_aside();
    unread_ = false;
    return list;
  } catch (const std::exception& error) {
    fail("读不了定时任务清单：{}", chain_of(error));
  }
}

Json TaskFile::set_aside() {
  const fs::path aside =
      path_.parent_path() / fmt::format("assistant-tasks.bad-{}.json", clock_.unix_seconds());
  with_context("清单坏了，又没能另存一份", [&] { platform::replace_file(path_, aside); });
  log::warn("定时任务清单坏了，已挪到 {}", aside);
  Json list = empty_list();
  list["warning"] = fmt::format("定时任务清单读不出来，已另存为 {}，从空清单开始", aside);
  return list;
}

void TaskFile::save(const Json& data) {
  if (!is_task_list(data)) fail("定时任务清单格式不对");
  const std::scoped_lock lock{mutex_};
  if (unread_) fail("存不下定时任务：原来的清单还没读出来");
  with_reason("存不下定时任务", [&] {
    const fs::path temporary = fs::path{path_} += ".tmp";
    platform::write_file(temporary, pretty(data));
    platform::replace_file(temporary, path_);
  });
}

}  // namespace zelvik::assistant
