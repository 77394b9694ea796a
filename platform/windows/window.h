// A Win32 window whose messages go to a function.
#pragma once

#include <functional>

#include "platform/windows/win32.h"

namespace zelvik::platform {

struct WindowMessage {
  UINT id;
  WPARAM wparam;
  LPARAM lparam;
};

/// Lives and dies on one thread, which must run a message loop.
class Window {
 public:
  /// Answers whether it has dealt with the message; Windows' default handling gets the others. It hears
  /// none while the window is being made or destroyed.
  using Handler = std::function<bool(const WindowMessage&)>;

  /// It starts hidden. Give HWND_MESSAGE as `parent` for one that only receives what is sent to it.
  Window(const std::string& class_name, DWORD style, HWND parent, Handler handler);
  Window(const Window&) = delete;
  ~Window();

  HWND handle() const { return handle_; }

 private:
  static LRESULT CALLBACK dispatch(HWND handle, UINT id, WPARAM wparam, LPARAM lparam);

  Handler handler_;
  HWND handle_;
};

/// Handles the calling thread's messages until PostQuitMessage, and answers the code it was given.
int run_message_loop();

}  // namespace zelvik::platform
