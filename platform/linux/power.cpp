#include "platform/power.h"

#include "base/log.h"
#include "platform/files.h"

namespace zelvik::platform {

KeepAwake::KeepAwake() { log::info("keep-awake asked for; the Linux host leaves sleep to the desktop"); }

bool on_mains_power() {
  std::error_code ignored;
  for (const auto& supply : fs::directory_iterator{"/sys/class/power_supply", ignored}) {
    if (try_read_file(supply.path() / "status") == "Discharging\n") return false;
  }
  return true;
}

}  // namespace zelvik::platform
