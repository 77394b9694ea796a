#include "platform/power.h"

#include <windows.h>

#include "base/clock.h"

namespace zelvik::platform {
namespace {

// The execution state belongs to the thread that sets it, so each request has a thread of its own.
void hold_off_sleep(std::stop_token stop) {
  ::SetThreadExecutionState(ES_CONTINUOUS | ES_SYSTEM_REQUIRED);
  while (system_clock().sleep(24h, stop)) {
  }
  ::SetThreadExecutionState(ES_CONTINUOUS);
}

}  // namespace

KeepAwake::KeepAwake() : holder_{hold_off_sleep} {}

bool on_mains_power() {
  SYSTEM_POWER_STATUS status{};
  return ::GetSystemPowerStatus(&status) && status.ACLineStatus == AC_LINE_ONLINE;
}

}  // namespace zelvik::platform
