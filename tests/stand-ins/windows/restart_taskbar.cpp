// Does to the program's tray icon what a restart of Explorer does: forgets it, and announces a new taskbar.

#include "platform/windows/win32.h"

#include <shellapi.h>

#include "product.h"

int main() {
  using namespace zelvik;
  const std::wstring tray_class = platform::widen(product::identifier) + L".tray";
  NOTIFYICONDATAW icon{.cbSize = sizeof icon, .hWnd = ::FindWindowW(tray_class.c_str(), nullptr)};
  if (!::Shell_NotifyIconW(NIM_DELETE, &icon)) return 1;
  ::SendMessageW(HWND_BROADCAST, ::RegisterWindowMessageW(L"TaskbarCreated"), 0, 0);
}
