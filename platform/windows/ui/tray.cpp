#include "platform/ui/tray.h"

#include "base/text.h"
#include "platform/windows/ui/icon.h"
#include "platform/windows/window.h"
#include "product.h"

#include <shellapi.h>

namespace zelvik::platform {
namespace {

constexpr UINT icon_event = WM_APP;

using Menu = Owned<HMENU, ::DestroyMenu>;

/// Copies as many whole characters as the field holds.
template <std::size_t capacity>
void fill_field(wchar_t (&field)[capacity], std::string_view text) {
  std::wstring wide = widen(text).substr(0, capacity - 1);
  if (!wide.empty() && IS_HIGH_SURROGATE(wide.back())) wide.pop_back();
  field[wide.copy(field, wide.size())] = L'\0';
}

/// An entry's command is its position, counted from 1.
Menu build_menu(const std::vector<MenuEntry>& entries) {
  Menu menu{checked(::CreatePopupMenu())};
  UINT_PTR command = 0;
  for (const MenuEntry& entry : entries) {
    const UINT flags =
        entry.kind == MenuEntry::Kind::separator
            ? MF_SEPARATOR
            : (entry.enabled ? MF_ENABLED : MF_GRAYED) | (entry.checked ? MF_CHECKED : MF_UNCHECKED);
    // A single "&" would underline the next letter.
    checked(::AppendMenuW(menu.get(), flags, ++command, widen(replace_all(entry.text, "&", "&&")).c_str()));
  }
  return menu;
}

class WindowsTray final : public Tray {
 public:
  explicit WindowsTray(TrayCallbacks callbacks) : callbacks_{std::move(callbacks)} {
    // Explorer's messages would not reach a program that was run as administrator.
    ::ChangeWindowMessageFilterEx(window_.handle(), taskbar_created_, MSGFLT_ALLOW, nullptr);
    add_icon();
  }

  ~WindowsTray() override { send(NIM_DELETE, {}); }

  void set_menu(const std::vector<MenuEntry>& entries) override { entries_ = entries; }

  void set_tooltip(const std::string& text) override {
    tooltip_ = text;
    send(NIM_MODIFY, appearance());
  }

  // Windows 10 and later show the icon's balloon as an ordinary notification.
  void notify(const std::string& title, const std::string& body) override {
    NOTIFYICONDATAW data{.uFlags = NIF_INFO, .dwInfoFlags = NIIF_RESPECT_QUIET_TIME};
    fill_field(data.szInfoTitle, title);
    fill_field(data.szInfo, body.empty() ? " " : body);  // An empty text would withdraw the notification.
    if (!send(NIM_MODIFY, data)) fail("无法显示通知");
  }

 private:
  bool send(DWORD action, NOTIFYICONDATAW data) const {
    data.cbSize = sizeof data;
    data.hWnd = window_.handle();
    return ::Shell_NotifyIconW(action, &data);
  }

  NOTIFYICONDATAW appearance() const {
    NOTIFYICONDATAW data{
        .uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP, .uCallbackMessage = icon_event, .hIcon = icon_.get()};
    fill_field(data.szTip, tooltip_);
    return data;
  }

  /// This fails while there is no taskbar yet, as at sign-in; the taskbar then announces itself.
  void add_icon() {
    icon_ = program_icon(IconSize::caption, ::GetDpiForWindow(window_.handle()));
    if (!send(NIM_ADD, appearance())) send(NIM_MODIFY, appearance());
  }

  bool handle(const WindowMessage& message) {
    if (message.id == taskbar_created_) add_icon();
    if (message.id == icon_event) on_icon_event(LOWORD(message.lparam));
    return message.id == WM_CLOSE;  // The window must stay for as long as the icon does.
  }

  void on_icon_event(UINT event) {
    if (event == WM_LBUTTONUP || event == NIN_BALLOONUSERCLICK) callbacks_.on_click();
    if (event == WM_RBUTTONUP) show_menu();
  }

  void show_menu() {
    const std::vector<MenuEntry> entries = entries_;  // They may be replaced while the menu is open.
    const Menu menu = build_menu(entries);
    POINT pointer{};
    ::GetCursorPos(&pointer);

    // Only the menu of the foreground window closes on a click elsewhere.
    ::SetForegroundWindow(window_.handle());
    constexpr UINT flags = TPM_RETURNCMD | TPM_NONOTIFY | TPM_RIGHTBUTTON | TPM_BOTTOMALIGN;
    const int command =
        ::TrackPopupMenuEx(menu.get(), flags, pointer.x, pointer.y, window_.handle(), nullptr);
    ::PostMessageW(window_.handle(), WM_NULL, 0, 0);  // Or the next menu closes as soon as it has opened.
    if (command > 0) callbacks_.on_menu(entries.at(command - 1).id);
  }

  TrayCallbacks callbacks_;
  std::vector<MenuEntry> entries_;
  std::string tooltip_;
  Icon icon_;
  /// Explorer sends it to every top-level window when it has started, or started again.
  UINT taskbar_created_ = ::RegisterWindowMessageW(L"TaskbarCreated");
  Window window_{fmt::format("{}.tray", product::identifier), WS_OVERLAPPED, nullptr,
                 std::bind_front(&WindowsTray::handle, this)};
};

}  // namespace

std::unique_ptr<Tray> Tray::create(std::string_view /*icon_png*/, TrayCallbacks callbacks) {
  return std::make_unique<WindowsTray>(std::move(callbacks));
}

}  // namespace zelvik::platform
