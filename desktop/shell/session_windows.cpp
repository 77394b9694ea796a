/*
 * Opens one window for each session and gives it its place, title, icon and taskbar identity.
 * open_session_by_id first looks for the session's log on disk and falls back to the main window
 * on failure; open_session_window shows the existing window or creates one. Later the page in that
 * window calls session_identity with its title and perhaps a picture. The window's label carries
 * the session id throughout.
 */
#include "desktop/shell/session_windows.h"

#include <algorithm>

#include "base/log.h"
#include "base/text.h"
#include "desktop/shell/main_window.h"
#include "desktop/shell/pin_icon.h"
#include "desktop/shell/session_id.h"
#include "platform/environment.h"
#include "platform/file_status.h"
#include "platform/ui/taskbar.h"
#include "product.h"

namespace zelvik::shell {
namespace {

constexpr platform::Size window_size{560, 800};
constexpr platform::Size min_window_size{420, 520};
constexpr int cascade_step = 28;
constexpr int max_windows = 12;
constexpr std::size_t max_title_length = 120;

/// The logs lie in folders by year, month and day, and are named "rollout-<time>-<id>.jsonl".
constexpr int log_folder_depth = 3;
constexpr std::string_view log_prefix = "rollout-";
constexpr std::size_t log_time_length = 19;

// Goes down one folder level for each step of depth and compares names only at the last.
bool holds_log(const fs::path& folder, int depth, std::string_view suffix) {
  const auto leads_to_log = [&](const platform::FolderEntry& entry) {
    if (depth > 0) return holds_log(folder / entry.name, depth - 1, suffix);
    const std::string name = to_utf8(entry.name);
    // The exact length matters: for the id "b" the suffix "-b.jsonl" also ends the log of a
    // session "a-b", but that name is two characters too long.
    return name.size() == log_prefix.size() + log_time_length + suffix.size() &&
           name.starts_with(log_prefix) && name.ends_with(suffix);
  };
  bool found = false;
  // A folder that cannot be listed counts as holding no log. The listing has to stop at a hit, or
  // the next entry would overwrite it.
  attempt([&] {
    platform::list_folder(folder, [&](const platform::FolderEntry& entry) {
      found = leads_to_log(entry);
      return !found;
    });
  });
  return found;
}

}  // namespace

// With one window open on a 1920 by 1080 screen at 0, 0 the answer is 680 + 28 = 708 and 140 + 28
// = 168. On a screen smaller than the window the centring part is 0, so the window never starts
// above or left of the screen.
platform::Point session_window_position(const platform::Screen& screen, int open_windows) {
  const auto offset = [&](int room, int length) {
    return std::max((room - length) / 2, 0) + cascade_step * open_windows;
  };
  return {screen.origin.x + offset(screen.size.width, window_size.width),
          screen.origin.y + offset(screen.size.height, window_size.height)};
}

// The answer is also the next window's step in the cascade, from 0 to 11.
int session_windows_with_room(const std::vector<std::string>& window_labels) {
  const int open_windows = static_cast<int>(std::ranges::count_if(window_labels, is_session_label));
  if (open_windows >= max_windows) fail("会话窗口开得太多了（{} 个），先关掉几个", open_windows);
  return open_windows;
}

bool session_exists(const fs::path& data_dir, std::string_view id) {
  return is_valid_session_id(id) &&
         holds_log(data_dir / "codex" / "sessions", log_folder_depth, fmt::format("-{}.jsonl", id));
}

void SessionWindows::open_session_window(const std::string& id) {
  check_session_id(id);
  // Without the lock two requests for one session could both find no window and both create it.
  const std::scoped_lock lock{opening_};
  const std::string label = fmt::format("{}{}", session_label_prefix, id);
  if (!shell_.has_window(label)) create_window(id, label);
  shell_.with_window(label, &platform::WebWindow::present);
}

void SessionWindows::create_window(const std::string& id, const std::string& label) {
  const int open_windows = session_windows_with_room(shell_.window_labels());

  // Written as JSON, the id is a quoted string that the script can take as a literal. The position
  // stays empty when there is no primary screen.
  platform::WindowOptions options{
      .title = product::name,
      .size = window_size,
      .min_size = min_window_size,
      .position = std::nullopt,
      .start_script = fmt::format("window.__ZELVIK_SESSION__ = {};", compact(Json(id))),
  };
  shell_.on_ui_thread([&] {
    if (const auto screen = platform::primary_screen())
      options.position = session_window_position(*screen, open_windows);
  });
  with_context("开不了会话窗口", [&] { shell_.create_window(label, options); });

  // The window is open by now, so a failure here costs only its taskbar identity and is logged.
  try {
    shell_.with_window(label,
                       [&](auto& window) { platform::set_window_app_id(window, session_window_app_id(id)); });
  } catch (const std::exception& error) {
    log::warn("session window app id: {}", chain_of(error));
  }
  log::info("opened session window for {}", id);
}

// A shortcut can outlive its session, so any failure ends in the main window and not in an error
// for the caller.
void SessionWindows::open_session_by_id(const std::string& id) {
  try {
    if (!session_exists(data_dir_, id)) fail("没有这个会话");
    open_session_window(id);
  } catch (const std::exception& error) {
    log::warn("session window {}: {}; showing the main window", id, chain_of(error));
    show_main_window(shell_);
  }
}

void SessionWindows::session_identity(const webshell::Caller& caller, std::string_view title,
                                      const std::optional<std::string>& png_text) {
  if (!is_session_label(caller.window)) fail("不是会话窗口");
  const std::scoped_lock lock{identifying_};
  // The id comes from the caller's own label, so a page can change only the window that it runs
  // in.
  const std::string id = caller.window.substr(session_label_prefix.size());
  const std::string name{first_chars(title, max_title_length)};
  // The title is set before the picture is decoded, so it stays even when the picture is refused.
  shell_.with_window(caller.window, [&](auto& window) { window.set_title(name); });
  if (!png_text) return;

  const std::string png = decode_png_text(*png_text);
  // The program's path is quoted because it may contain spaces; a valid id needs no quotes.
  // session_argument reads this form back at the next start.
  const platform::Relaunch relaunch{
      .command = fmt::format(R"("{}" {} {})", platform::current_program(), session_flag, id),
      .name = name,
      .icon = write_pin_icon(data_dir_, id, png),
  };
  shell_.with_window(caller.window, [&](platform::WebWindow& window) {
    window.set_icon(png);
    platform::set_window_app_id(window, session_window_app_id(id), relaunch);
  });
}

}  // namespace zelvik::shell
