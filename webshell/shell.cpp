#include "webshell/shell.h"

#include <algorithm>
#include <future>

#include "base/survive.h"
#include "platform/environment.h"
#include "platform/opener.h"
#include "platform/process.h"
#include "platform/ui/event_loop.h"

namespace zelvik::webshell {
namespace {

constexpr char file_drop_event[] = "shell://file-drop";

fs::path home_dir() {
  const auto home = platform::user_folder(platform::UserFolder::home);
  if (!home) fail("unknown path");
  return *home;
}

}  // namespace

void post(std::function<void()> work) {
  platform::post_to_ui([work = std::move(work)] { survive("posted work", work); });
}

Shell::Shell(const fs::path& data_folder, Assets assets, std::unique_ptr<platform::SingleInstance> instance,
             std::vector<std::string> native_events)
    : assets_{std::move(assets)},
      icon_png_{assets_.serve("/icon.png").body},
      instance_{std::move(instance)},
      bridge_{commands_,
              {post,
               [this](const std::string& label, const std::string& batch) {
                 if (auto* window = find_window(label)) window->post_message(batch);
               }},
              std::move(native_events)} {
  platform::init_web_host({.data_folder = data_folder,
                           .serve = [this](std::string_view path) { return assets_.serve(path); },
                           .icon_png = icon_png_,
                           .interface_fonts = true});
  commands_.provide(*this);
  commands_.provide<SystemUi>(*this);
  commands_.provide<EventSink>(bridge_);
  commands_.sync("shell:request_attention", &Shell::request_attention);
  commands_.sync("shell:home_dir", &home_dir);
}

void Shell::create_window(const std::string& label, platform::WindowOptions options,
                          const std::vector<std::string>& asked_at_start) {
  options.start_script.insert(0, Bridge::start_script(label, asked_at_start));
  on_ui_thread([&] {
    if (windows_.contains(label)) fail("a window `{}` exists already", label);
    windows_.emplace(label, platform::WebWindow::create(options, callbacks_for(label)));
    bridge_.add_window(label);
  });
}

platform::WindowCallbacks Shell::callbacks_for(const std::string& label) {
  return {
      .on_message =
          [this, label](std::string_view text) {
            survive("page message", [&] { bridge_.receive(label, text); });
          },
      // Posted, because a window cannot be dropped from inside its own callback.
      .on_close_request = [this, label] { post([this, label] { close_window(label); }); },
      .on_file_drop =
          [this, label](std::vector<fs::path> paths) {
            survive("file drop", [&] { bridge_.emit_to(label, file_drop_event, paths); });
          },
      // Posted, because opening may run a message loop, which WebView2 forbids inside its handlers.
      .on_refused_navigation =
          [](const std::string& url) {
            if (url.starts_with("mailto:")) post([url] { platform::open_url(url); });
          },
  };
}

void Shell::close_window(const std::string& label) {
  if (!windows_.contains(label) || !handlers_.on_close_request(label)) return;
  bridge_.remove_window(label);
  windows_.erase(label);
  handlers_.on_destroyed(label);
}

platform::WebWindow* Shell::find_window(const std::string& label) {
  const auto found = windows_.find(label);
  return found == windows_.end() ? nullptr : found->second.get();
}

bool Shell::has_window(const std::string& window) const {
  return std::ranges::count(window_labels(), window) > 0;
}

bool Shell::with_window(const std::string& window, const std::function<void(platform::WebWindow&)>& action) {
  platform::WebWindow* found = nullptr;
  on_ui_thread([&] {
    found = find_window(window);
    if (found) action(*found);
  });
  return found != nullptr;
}

void Shell::request_attention(const Caller& caller) {
  with_window(caller.window, &platform::WebWindow::request_attention);
}

void Shell::create_tray(platform::TrayCallbacks callbacks) {
  platform::TrayCallbacks posted{
      .on_menu = [on_menu =
                      std::move(callbacks.on_menu)](const std::string& id) { post([=] { on_menu(id); }); },
      .on_click = [on_click = std::move(callbacks.on_click)] { post(on_click); },
  };
  on_ui_thread([&] { tray_ = platform::Tray::create(icon_png_, std::move(posted)); });
}

void Shell::update_tray(std::function<void(platform::Tray&)> change) {
  post([this, change = std::move(change)] {
    if (tray_) change(*tray_);
  });
}

void Shell::on_ui_thread(const std::function<void()>& work) {
  if (std::this_thread::get_id() == ui_thread_) return work();
  const auto task = std::make_shared<std::packaged_task<void()>>(work);
  auto done = task->get_future();
  platform::post_to_ui([task] { (*task)(); });
  done.get();
}

std::optional<fs::path> Shell::pick_folder(const std::string& window, const platform::PickOptions& options) {
  std::optional<fs::path> folder;
  on_ui_thread([&] { folder = platform::pick_folder(find_window(window), options); });
  return folder;
}

std::vector<fs::path> Shell::pick_files(const std::string& window, const platform::PickOptions& options) {
  std::vector<fs::path> files;
  on_ui_thread([&] { files = platform::pick_files(find_window(window), options); });
  return files;
}

std::optional<std::size_t> Shell::ask(const std::string& window, const platform::Warning& warning) {
  std::optional<std::size_t> pressed;
  on_ui_thread([&] { pressed = platform::ask(find_window(window), warning); });
  return pressed;
}

void Shell::notify(const std::string& title, const std::string& body) {
  on_ui_thread([&] {
    if (tray_) tray_->notify(title, body);
  });
}

void Shell::open_url(const std::string& url) { platform::open_url(url); }
void Shell::open_path(const fs::path& path) { platform::open_path(path); }
void Shell::reveal_path(const fs::path& path) { platform::reveal_path(path); }

void Shell::restart() {
  on_ui_thread([&] {
    restart_at_exit_ = true;
    platform::quit_event_loop();
  });
}

void Shell::exit_now(int exit_code) {
  on_ui_thread([&] {
    tray_.reset();  // Windows would go on showing the icon of a process that is gone.
    if (restart_at_exit_) {
      instance_.reset();  // Or the new process would hand over to this one.
      survive("restart", [] {
        platform::spawn_detached({platform::current_program(), platform::program_arguments()});
      });
    }
    platform::exit_process(exit_code);
  });
}

}  // namespace zelvik::webshell
