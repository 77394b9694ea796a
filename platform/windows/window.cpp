/*
 * Ties a Win32 window to a C++ handler. The constructor stores the object's address in the
 * window's user data, dispatch looks it up for each message, and the destructor clears it before
 * destroying the window, so early and late messages get the default handling.
 */
#include "platform/windows/window.h"

#include "base/survive.h"

namespace zelvik::platform {

Window::Window(const std::string& class_name, DWORD style, HWND parent, Handler handler)
    : handler_{std::move(handler)} {
  const std::wstring name = widen(class_name);
  const WNDCLASSW window_class{.lpfnWndProc = dispatch,
                               .hInstance = ::GetModuleHandleW(nullptr),
                               .hCursor = ::LoadCursorW(nullptr, IDC_ARROW),
                               .hbrBackground = ::GetSysColorBrush(COLOR_WINDOW),
                               .lpszClassName = name.c_str()};
  // The class outlives its windows, so a second window with the same class name finds it
  // registered.
  if (!::RegisterClassW(&window_class) && ::GetLastError() != ERROR_CLASS_ALREADY_EXISTS)
    fail_with_last_error();
  handle_ = checked(::CreateWindowExW(0, name.c_str(), L"", style, 0, 0, 0, 0, parent, nullptr,
                                      window_class.hInstance, nullptr));
  ::SetWindowLongPtrW(handle_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

Window::~Window() {
  ::SetWindowLongPtrW(handle_, GWLP_USERDATA, 0);
  ::DestroyWindow(handle_);
}

LRESULT Window::dispatch(HWND handle, UINT id, WPARAM wparam, LPARAM lparam) {
  bool handled = false;
  if (const auto* window = reinterpret_cast<Window*>(::GetWindowLongPtrW(handle, GWLP_USERDATA))) {
    // An exception must not pass through Windows' own frames. A handler that throws leaves
    // `handled` false, so the default handling follows.
    survive("window message", [&] { handled = window->handler_({id, wparam, lparam}); });
  }
  return handled ? 0 : ::DefWindowProcW(handle, id, wparam, lparam);
}

int run_message_loop() {
  MSG message;
  // GetMessageW answers -1 for an error, so testing for nonzero would loop on it.
  while (::GetMessageW(&message, nullptr, 0, 0) > 0) {
    ::TranslateMessage(&message);
    ::DispatchMessageW(&message);
  }
  return static_cast<int>(message.wParam);
}

}  // namespace zelvik::platform
