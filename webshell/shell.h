// The web-view application shell: the windows by label, their bridge, and the tray.
#pragma once

#include <thread>

#include "platform/single_instance.h"
#include "platform/ui/tray.h"
#include "webshell/assets.h"
#include "webshell/bridge.h"
#include "webshell/system_ui.h"

namespace zelvik::webshell {

/// Called on the UI thread.
struct WindowHandlers {
  /// Answers whether the window may close.
  std::function<bool(const std::string& window)> on_close_request;
  std::function<void(const std::string& window)> on_destroyed;
};

/// Made on the UI thread, after platform::init_ui. Any thread may then use it.
class Shell final : public SystemUi {
 public:
  /// A page may send no event whose name begins with one of `native_events` (see Bridge).
  Shell(const fs::path& data_folder, Assets assets, std::unique_ptr<platform::SingleInstance> instance,
        std::vector<std::string> native_events);

  CommandTable& commands() { return commands_; }
  EventSink& events() { return bridge_; }
  void set_window_handlers(WindowHandlers handlers) { handlers_ = std::move(handlers); }

  /// Waits until the window exists. It starts hidden.
  /// The page's first call of each of `asked_at_start` takes an answer asked as the page starts loading.
  void create_window(const std::string& label, platform::WindowOptions options,
                     const std::vector<std::string>& asked_at_start = {});
  std::vector<std::string> window_labels() const { return bridge_.windows(); }

  void create_tray(platform::TrayCallbacks callbacks);
  /// Runs `change` on the UI thread later, if there is a tray. Never waits, so it is safe under a lock.
  void update_tray(std::function<void(platform::Tray&)> change);

  /// Runs `work` on the UI thread, waits for it, and passes its failure on.
  void on_ui_thread(const std::function<void()>& work);

  std::optional<fs::path> pick_folder(const std::string& window,
                                      const platform::PickOptions& options) override;
  std::vector<fs::path> pick_files(const std::string& window, const platform::PickOptions& options) override;
  std::optional<std::size_t> ask(const std::string& window, const platform::Warning& warning) override;
  void notify(const std::string& title, const std::string& body) override;
  void open_url(const std::string& url) override;
  void open_path(const fs::path& path) override;
  void reveal_path(const fs::path& path) override;
  bool has_window(const std::string& window) const override;
  bool with_window(const std::string& window,
                   const std::function<void(platform::WebWindow&)>& action) override;
  void restart() override;
  void exit_now(int exit_code) override;

 private:
  platform::WebWindow* find_window(const std::string& label);
  platform::WindowCallbacks callbacks_for(const std::string& label);
  void close_window(const std::string& label);
  void request_attention(const Caller& caller);

  const std::thread::id ui_thread_ = std::this_thread::get_id();
  const Assets assets_;
  const std::string icon_png_;
  std::unique_ptr<platform::SingleInstance> instance_;
  bool restart_at_exit_ = false;
  WindowHandlers handlers_;
  std::map<std::string, std::unique_ptr<platform::WebWindow>> windows_;
  std::unique_ptr<platform::Tray> tray_;
  CommandTable commands_;
  Bridge bridge_;
};

/// Runs `work` on the UI thread later. A failure is logged.
void post(std::function<void()> work);

}  // namespace zelvik::webshell
