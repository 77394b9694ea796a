// A named mutex decides which process is the first; a message window on a thread of its own hears the
// others. Both belong to the user's session, so nobody else can take their names.
#include "platform/single_instance.h"

#include <future>
#include <thread>

#include "base/clock.h"
#include "base/text.h"
#include "platform/windows/window.h"

namespace zelvik::platform {
namespace {

using Arguments = SingleInstance::Arguments;

constexpr int claim_tries = 250;
constexpr Duration claim_pause = 20ms;
constexpr UINT hand_over_limit_ms = 5000;

std::string listener_class(const std::string& key) { return key + ".instance"; }

/// The message is a marker byte, so that it is never empty, and each argument behind a NUL.
bool hand_over(const std::string& key, const Arguments& arguments) {
  const HWND listener = ::FindWindowExW(HWND_MESSAGE, nullptr, widen(listener_class(key)).c_str(), nullptr);
  if (!listener) return false;

  // The user has just started us, so we may come to the front. The running instance needs that right.
  DWORD process = 0;
  ::GetWindowThreadProcessId(listener, &process);
  ::AllowSetForegroundWindow(process);

  std::string message = "!";
  for (const std::string& argument : arguments) message += '\0' + argument;
  COPYDATASTRUCT data{.cbData = static_cast<DWORD>(message.size()), .lpData = message.data()};
  return ::SendMessageTimeoutW(listener, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data), SMTO_ERRORONEXIT,
                               hand_over_limit_ms, nullptr) != 0;
}

class Listener final : public SingleInstance {
 public:
  Listener(Handle mutex, const std::string& key, std::function<void(Arguments)> on_second_start)
      : mutex_{std::move(mutex)}, on_second_start_{std::move(on_second_start)} {
    std::promise<HWND> opened;
    auto window = opened.get_future();
    thread_ = std::jthread{&Listener::serve, this, key, std::move(opened)};
    window_ = window.get();
  }

  ~Listener() override { ::PostMessageW(window_, WM_CLOSE, 0, 0); }

 private:
  void serve(const std::string& key, std::promise<HWND> opened) {
    try {
      const Window window{listener_class(key), 0, HWND_MESSAGE, std::bind_front(&Listener::handle, this)};
      // An instance that was run as administrator must still hear an ordinary second start.
      ::ChangeWindowMessageFilterEx(window.handle(), WM_COPYDATA, MSGFLT_ALLOW, nullptr);
      opened.set_value(window.handle());
      run_message_loop();
    } catch (const std::exception&) {
      opened.set_exception(std::current_exception());
    }
  }

  bool handle(const WindowMessage& message) {
    switch (message.id) {
      case WM_COPYDATA: receive(*reinterpret_cast<const COPYDATASTRUCT*>(message.lparam)); return true;
      case WM_CLOSE: ::PostQuitMessage(0); return true;
      default: return false;
    }
  }

  void receive(const COPYDATASTRUCT& data) {
    const auto pieces = split({static_cast<const char*>(data.lpData), data.cbData}, '\0');
    on_second_start_({pieces.begin() + 1, pieces.end()});
  }

  Handle mutex_;
  std::function<void(Arguments)> on_second_start_;
  HWND window_ = nullptr;
  std::jthread thread_;
};

/// Null when another process has the mutex.
Handle create_first(const std::wstring& name) {
  Handle mutex{::CreateMutexW(nullptr, FALSE, name.c_str())};
  if (::GetLastError() == ERROR_ALREADY_EXISTS) return nullptr;
  return mutex;
}

}  // namespace

std::unique_ptr<SingleInstance> SingleInstance::claim(const std::string& key, const Arguments& arguments,
                                                      std::function<void(Arguments)> on_second_start) {
  // Neither step succeeds in the moment in which another instance is starting or ending.
  for (int tries = 0; tries < claim_tries; ++tries) {
    if (Handle mutex = create_first(LR"(Local\)" + widen(key))) {
      return std::make_unique<Listener>(std::move(mutex), key, std::move(on_second_start));
    }
    if (hand_over(key, arguments)) return nullptr;
    std::this_thread::sleep_for(claim_pause);
  }
  fail("the running instance does not answer");
}

}  // namespace zelvik::platform
