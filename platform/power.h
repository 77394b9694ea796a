// The computer's power: where it comes from, and holding off sleep.
#pragma once

#include <thread>

namespace zelvik::platform {

/// The system does not go to sleep by itself while one of these lives; the display may still turn off.
/// Any thread may make or drop it, and several do not disturb one another.
class KeepAwake {
 public:
  KeepAwake();

 private:
  std::jthread holder_;
};

/// False on battery, and when the system will not say.
bool on_mains_power();

}  // namespace zelvik::platform
