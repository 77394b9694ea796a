// What a subsystem may ask of the user's desktop. Windows are named by their labels.
#pragma once

#include <string>

#include "platform/ui/dialogs.h"

namespace zelvik::webshell {

inline constexpr char main_window_label[] = "main";

/// Any thread may call, but most calls wait for the UI thread: hold no lock meanwhile.
class SystemUi {
 public:
  virtual ~SystemUi() = default;

  virtual std::optional<fs::path> pick_folder(const std::string& window,
                                              const platform::PickOptions& options) = 0;
  virtual std::vector<fs::path> pick_files(const std::string& window,
                                           const platform::PickOptions& options) = 0;
  virtual std::optional<std::size_t> ask(const std::string& window, const platform::Warning& warning) = 0;
  virtual void notify(const std::string& title, const std::string& body) = 0;

  virtual void open_url(const std::string& url) = 0;
  virtual void open_path(const fs::path& path) = 0;
  virtual void reveal_path(const fs::path& path) = 0;

  /// Does not wait.
  virtual bool has_window(const std::string& window) const = 0;
  /// Runs `action` on the UI thread with that window. False when there is none.
  virtual bool with_window(const std::string& window,
                           const std::function<void(platform::WebWindow&)>& action) = 0;

  /// Quits as the tray does, exit sequence and all, and then starts the program with the same arguments.
  virtual void restart() = 0;
  /// Ends this process with `exit_code`, without the exit sequence; after `restart`, starts the new one.
  virtual void exit_now(int exit_code) = 0;
};

}  // namespace zelvik::webshell
