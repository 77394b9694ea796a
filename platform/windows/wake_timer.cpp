#include "platform/wake_timer.h"

#include "platform/windows/win32.h"

#include <array>
#include <thread>

namespace zelvik::platform {
namespace {

class WaitableTimer final : public WakeTimer {
 public:
  ~WaitableTimer() override { ::SetEvent(closing_.get()); }

  void cancel() override { ::CancelWaitableTimer(timer_.get()); }

  bool set(std::int64_t due_time) override {
    const LARGE_INTEGER due{.QuadPart = due_time};
    // Hardware that cannot resume is reported through the last error of a call that succeeds.
    ::SetLastError(ERROR_SUCCESS);
    checked(::SetWaitableTimer(timer_.get(), &due, 0, nullptr, nullptr, /*resume*/ TRUE));
    return ::GetLastError() != ERROR_NOT_SUPPORTED;
  }

 private:
  /// The waking is all that is wanted; the page notices the time by itself.
  void wake_timer_waiter() const {
    const std::array handles{timer_.get(), closing_.get()};
    while (::WaitForMultipleObjects(handles.size(), handles.data(), FALSE, INFINITE) == WAIT_OBJECT_0) {
    }
  }

  const Handle timer_ = checked_handle(::CreateWaitableTimerW(nullptr, FALSE, nullptr));
  const Handle closing_ = checked_handle(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
  std::jthread waiter_{[this] { wake_timer_waiter(); }};
};

}  // namespace

std::unique_ptr<WakeTimer> WakeTimer::create() { return std::make_unique<WaitableTimer>(); }

}  // namespace zelvik::platform
