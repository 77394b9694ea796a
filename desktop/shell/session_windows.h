// Windows that show one conversation each.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "webshell/shell.h"

namespace zelvik::shell {

/// Centred on the screen, then moved a step down and right for each session window that is open.
platform::Point session_window_position(const platform::Screen& screen, int open_windows);

/// How many of the windows show a session. Fails when there is no room for one more: the page and the
/// model can ask for windows, and this is what bounds them.
int session_windows_with_room(const std::vector<std::string>& window_labels);

/// Whether the agent has a log of this session.
bool session_exists(const fs::path& data_dir, std::string_view id);

/// Every member waits for the UI thread, so none may be called on it.
class SessionWindows {
 public:
  SessionWindows(webshell::Shell& shell, fs::path data_dir) : shell_{shell}, data_dir_{std::move(data_dir)} {}

  /// Brings the session's window forward, after making it if there is none.
  void open_session_window(const std::string& id);

  /// For an id from the command line. When that cannot be opened, the main window is shown instead.
  void open_session_by_id(const std::string& id);

  /// Sets the calling window's title and, given a picture, its icon and what its taskbar button relaunches.
  void session_identity(const webshell::Caller& caller, std::string_view title,
                        const std::optional<std::string>& png_text);

 private:
  void create_window(const std::string& id, const std::string& label);

  webshell::Shell& shell_;
  const fs::path data_dir_;
  /// Two openings must neither pass the limit together nor make one window twice.
  std::mutex opening_;
  /// A window may report twice in quick succession, and both reports write its one icon file.
  std::mutex identifying_;
};

}  // namespace zelvik::shell
