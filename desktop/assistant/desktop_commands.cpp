#include "desktop/assistant/desktop_commands.h"

#include "platform/environment.h"
#include "platform/file_status.h"

namespace zelvik::assistant {
namespace {

constexpr platform::Size large_size{1040, 740};
constexpr platform::Size large_min_size{720, 560};
constexpr platform::Size compact_size{400, 640};

fs::path start_folder(const std::optional<fs::path>& start) {
  if (start && !platform::leads_to_network(to_utf8(*start)) && platform::is_folder(*start)) return *start;
  return platform::user_folder(platform::UserFolder::documents).value_or(fs::path{});
}

}  // namespace

void KeepAwake::set(bool on) {
  const auto hold = hold_.lock();
  if (!on) {
    hold->reset();
  } else if (!hold->has_value()) {
    hold->emplace();
  }
}

std::optional<fs::path> assistant_pick_folder(webshell::SystemUi& ui, const webshell::Caller& caller,
                                              const std::optional<fs::path>& start) {
  return ui.pick_folder(caller.window, {"选择助手的工作目录", start_folder(start)});
}

std::vector<fs::path> assistant_pick_images(webshell::SystemUi& ui, const webshell::Caller& caller,
                                            const std::optional<fs::path>& start) {
  return ui.pick_files(caller.window, {"选择要发给助手的文件", start_folder(start)});
}

void assistant_window(webshell::SystemUi& ui, bool large) {
  const bool found = ui.with_window(webshell::main_window_label, [large](platform::WebWindow& window) {
    window.set_layout(large ? large_size : compact_size, large ? large_min_size : compact_size, large);
  });
  if (!found) fail("no main window");
}

void assistant_open_privacy(std::string_view pane) {
  const bool known = pane == "input" || pane == "screen" || pane == "automation" || pane == "accessibility";
  throw Error{known ? "只有 macOS 需要这一步" : "未知的权限页"};
}

}  // namespace zelvik::assistant
