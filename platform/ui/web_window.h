// A top-level window filled by a web view that shows the application's own page and nothing else.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/path.h"

namespace zelvik::platform {

/// In logical pixels, like every size and position here.
struct Size {
  int width = 0;
  int height = 0;
};

struct Point {
  int x = 0;
  int y = 0;
};

struct Screen {
  Point origin;
  Size size;
};

std::optional<Screen> primary_screen();

struct WebResponse {
  std::string content_type;
  std::string content_security_policy;
  std::string body;
};

/// What all windows share. Set once, before the first window is made.
struct WebHost {
  /// Where the web view keeps local storage and its caches.
  fs::path data_folder;
  /// Answers a request to the application's origin, given its path without query ("/index.html").
  std::function<WebResponse(std::string_view path)> serve;
  /// The default icon of windows.
  std::string icon_png;
  /// The Linux host gives the pages fonts of the interface's own characters, cut down from the system's
  /// Chinese font, which is slow to open and large to keep. Windows draws in its system fonts.
  bool interface_fonts = false;
};

void init_web_host(WebHost host);

struct WindowOptions {
  std::string title;
  Size size;
  Size min_size;
  /// Centred when absent.
  std::optional<Point> position;
  /// Runs in the top frame of the application's origin before the page's own scripts. By then the
  /// platform has defined `window.__zelvikTransport`: the script sends a text with its `post(text)`,
  /// and sets its `receive`, which is called with the parsed value of each post_message.
  std::string start_script;
};

/// All of them must be set, and none may throw.
struct WindowCallbacks {
  /// A text posted by the top frame of the application's origin. No other sender gets through.
  std::function<void(std::string_view text)> on_message;
  /// The user wants to close the window. It stays until its owner drops it.
  std::function<void()> on_close_request;
  std::function<void(std::vector<fs::path>)> on_file_drop;
  /// The page tried to leave for this address, or to open a window on it, and was refused.
  std::function<void(std::string url)> on_refused_navigation;
};

class WebWindow {
 public:
  /// The window starts hidden, loading "/index.html". Its page reloads after a renderer crash.
  static std::unique_ptr<WebWindow> create(const WindowOptions& options, WindowCallbacks callbacks);

  virtual ~WebWindow() = default;

  /// Messages arrive in order. One sent while no page is loaded is dropped.
  virtual void post_message(const std::string& json) = 0;

  /// Shows it, restores it when minimised, and gives it the keyboard focus.
  virtual void present() = 0;
  virtual void hide() = 0;
  virtual void request_attention() = 0;
  virtual void set_title(const std::string& title) = 0;
  virtual void set_icon(std::string_view png) = 0;
  /// Changes the inner size and its limits, and centres the window.
  virtual void set_layout(Size size, Size min_size, bool resizable) = 0;

  /// The HWND or GtkWindow, for other platform facilities.
  virtual void* native_handle() const = 0;
};

}  // namespace zelvik::platform
