/*
 * Implements WebWindow as a Win32 window with a WebView inside it. The public calls act on the
 * window handle or pass to the view. In the other direction, Windows' messages reach on_message,
 * which hands size, position and focus to the view, answers size limits and DPI changes itself,
 * and passes a close to the callback. Members are built in the order of their declaration, so the
 * window exists before the view that needs its handle.
 */
#include "platform/ui/web_window.h"

#include "platform/windows/ui/geometry.h"
#include "platform/windows/ui/icon.h"
#include "platform/windows/ui/web_view.h"
#include "platform/windows/window.h"
#include "product.h"

namespace zelvik::platform {
namespace {

constexpr LONG resizable_styles = WS_THICKFRAME | WS_MAXIMIZEBOX;

class Win32WebWindow final : public WebWindow {
 public:
  // on_close_request is copied before the callbacks are moved into the view, because
  // on_close_request_ is declared ahead of view_. Declared after it, the copy would read a
  // moved-from struct.
  Win32WebWindow(const WindowOptions& options, WindowCallbacks callbacks)
      : min_size_{options.min_size},
        on_close_request_{callbacks.on_close_request},
        view_{std::make_shared<WebView>(handle(), options.start_script, std::move(callbacks))} {
    set_title(options.title);
    show_icons(program_icon(IconSize::caption, dpi()), program_icon(IconSize::taskbar, dpi()));
    place_window(handle(), options.size, options.position);
    view_->open();
  }

  /// Closing the view moves the focus, and the window must then find no view.
  ~Win32WebWindow() override { view_.reset(); }

  void post_message(const std::string& json) override { view_->post_message(json); }

  // SW_SHOW leaves a minimized window minimized, hence SW_RESTORE for that case.
  void present() override {
    ::ShowWindow(handle(), ::IsIconic(handle()) ? SW_RESTORE : SW_SHOW);
    ::SetForegroundWindow(handle());
    view_->take_focus();
  }

  void hide() override { ::ShowWindow(handle(), SW_HIDE); }

  void request_attention() override {
    if (::GetForegroundWindow() == handle()) return;
    FLASHWINFO flash{.cbSize = sizeof flash, .hwnd = handle(), .dwFlags = FLASHW_TRAY | FLASHW_TIMERNOFG};
    ::FlashWindowEx(&flash);
  }

  void set_title(const std::string& title) override {
    checked(::SetWindowTextW(handle(), widen(title).c_str()));
  }

  void set_icon(std::string_view png) override {
    show_icons(icon_from_png(png, IconSize::caption, dpi()), icon_from_png(png, IconSize::taskbar, dpi()));
  }

  void set_layout(Size size, Size min_size, bool resizable) override {
    if (::IsZoomed(handle())) ::ShowWindow(handle(), SW_RESTORE);
    // Both bits are cleared first, so the result does not depend on the earlier style.
    const LONG fixed = ::GetWindowLongW(handle(), GWL_STYLE) & ~resizable_styles;
    ::SetWindowLongW(handle(), GWL_STYLE, resizable ? fixed | resizable_styles : fixed);
    // Set before the window is placed: Windows asks for the least size while resizing, and
    // limit_size would still answer with the old one, which could hold back a smaller layout.
    min_size_ = min_size;
    place_window(handle(), size, std::nullopt);
  }

  void* native_handle() const override { return handle(); }

 private:
  HWND handle() const { return window_.handle(); }
  UINT dpi() const { return ::GetDpiForWindow(handle()); }

  /// The window only borrows its icons.
  void show_icons(Icon caption, Icon taskbar) {
    ::SendMessageW(handle(), WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(caption.get()));
    ::SendMessageW(handle(), WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(taskbar.get()));
    // These assignments let go of the earlier icons, so they follow the messages that replace them
    // in the window.
    caption_icon_ = std::move(caption);
    taskbar_icon_ = std::move(taskbar);
  }

  bool on_message(const WindowMessage& message) {
    if (!view_) return false;
    switch (message.id) {
      // False lets the default handling run, which is what sends WM_MOVE; true would silence the
      // next case.
      case WM_WINDOWPOSCHANGED: view_->follow_window(); return false;
      case WM_MOVE: view_->window_moved(); return true;
      case WM_SETFOCUS: view_->take_focus(); return true;
      case WM_GETMINMAXINFO: limit_size(*reinterpret_cast<MINMAXINFO*>(message.lparam)); return true;
      case WM_DPICHANGED:
        set_window_rect(handle(), *reinterpret_cast<const RECT*>(message.lparam));
        return true;
      // True keeps the default handling from destroying the window.
      case WM_CLOSE: on_close_request_(); return true;
      default: return false;
    }
  }

  void limit_size(MINMAXINFO& limits) const {
    const SIZE least = outer_size(handle(), min_size_);
    limits.ptMinTrackSize = {least.cx, least.cy};
  }

  Size min_size_;
  std::function<void()> on_close_request_;
  Icon caption_icon_;
  Icon taskbar_icon_;
  Window window_{fmt::format("{}.window", product::identifier), WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN,
                 nullptr, std::bind_front(&Win32WebWindow::on_message, this)};
  std::shared_ptr<WebView> view_;
};

}  // namespace

std::unique_ptr<WebWindow> WebWindow::create(const WindowOptions& options, WindowCallbacks callbacks) {
  return std::make_unique<Win32WebWindow>(options, std::move(callbacks));
}

}  // namespace zelvik::platform
