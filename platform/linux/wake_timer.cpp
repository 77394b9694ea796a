#include "platform/wake_timer.h"

namespace zelvik::platform {
namespace {

/// Waking the machine takes a privilege that a user's program does not have here.
class NoWakeTimer final : public WakeTimer {
 public:
  void cancel() override {}
  bool set(std::int64_t) override { return false; }
};

}  // namespace

std::unique_ptr<WakeTimer> WakeTimer::create() { return std::make_unique<NoWakeTimer>(); }

}  // namespace zelvik::platform
