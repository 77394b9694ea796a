#include "platform/ui/event_loop.h"

#include <deque>

#include "base/guarded.h"
#include "platform/windows/com.h"
#include "platform/windows/window.h"
#include "product.h"

namespace zelvik::platform {
namespace {

constexpr UINT work_posted = WM_APP;
/// The earliest that a program may ask for: the proxy goes off before Windows ends the core behind it.
constexpr DWORD first_to_shut_down = 0x3FF;

/// Work is announced to a window and not to the thread, because the loops inside dialogs and menus
/// drop thread messages. One announcement is under way at a time, since Windows queues only so many.
class PostedWork {
 public:
  void announce_to(HWND window) {
    const auto state = state_.lock();
    state->window = window;
    announce(*state);
  }

  void add(std::function<void()> work) {
    const auto state = state_.lock();
    state->queue.push_back(std::move(work));
    announce(*state);
  }

  /// The rest is announced before the work runs, so that it goes on if this work opens a dialog.
  void run_next() {
    const auto work = state_.with([](State& state) {
      state.announced = false;
      std::function<void()> next;
      if (!state.window || state.queue.empty()) return next;
      next = std::move(state.queue.front());
      state.queue.pop_front();
      announce(state);
      return next;
    });
    if (work) work();
  }

 private:
  struct State {
    std::deque<std::function<void()>> queue;
    HWND window = nullptr;
    bool announced = false;
  };

  static void announce(State& state) {
    if (state.announced || !state.window || state.queue.empty()) return;
    state.announced = ::PostMessageW(state.window, work_posted, 0, 0);
  }

  Guarded<State> state_;
};

PostedWork posted_work;

/// The hidden window that stands for the program. Windows tells it of a shutdown, and the installer
/// finds it by its class, the application identifier, to ask the program to quit.
class EventLoop {
 public:
  int run(std::function<void()> on_exit) {
    on_exit_ = std::move(on_exit);
    posted_work.announce_to(window_.handle());
    const int exit_code = run_message_loop();
    finish();
    return exit_code;
  }

 private:
  bool handle(const WindowMessage& message) {
    switch (message.id) {
      case work_posted: posted_work.run_next(); return true;
      case WM_CLOSE: quit_event_loop(); return true;
      case WM_ENDSESSION:
        if (message.wparam) end_session();
        return true;
      default: return false;
    }
  }

  /// Windows may end the process as soon as this returns.
  void end_session() {
    ::ShutdownBlockReasonCreate(window_.handle(), L"正在断开连接…");
    finish();
    ::ShutdownBlockReasonDestroy(window_.handle());
    quit_event_loop();
  }

  void finish() {
    posted_work.announce_to(nullptr);
    if (const auto on_exit = std::exchange(on_exit_, nullptr)) on_exit();
  }

  ComApartment apartment_;
  std::function<void()> on_exit_;
  Window window_{product::identifier, WS_OVERLAPPED, nullptr, std::bind_front(&EventLoop::handle, this)};
};

std::unique_ptr<EventLoop> event_loop;

}  // namespace

void init_ui() {
  ::SetProcessShutdownParameters(first_to_shut_down, 0);
  event_loop = std::make_unique<EventLoop>();
}

void post_to_ui(std::function<void()> work) { posted_work.add(std::move(work)); }

int run_event_loop(const std::function<void()>& on_exit) { return event_loop->run(on_exit); }

void quit_event_loop(int exit_code) { ::PostQuitMessage(exit_code); }

}  // namespace zelvik::platform
