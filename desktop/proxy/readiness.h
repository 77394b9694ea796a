// The wait for a core that has just been started.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "base/clock.h"

namespace zelvik::proxy {

struct StartingCore {
  /// How its failure names it: "sing-box 1.13.2".
  std::string name;
  std::function<bool()> answers;
  std::function<bool()> runs;
  /// What the core itself last wrote, and nothing else.
  std::function<std::vector<std::string>()> last_lines;
};

/// Returns when the core answers. Fails when it ends, falls silent for 15 s or takes 120 s in all, with its
/// last lines as the cause.
void wait_until_ready(const StartingCore& core, Clock& clock, std::stop_token stop);

}  // namespace zelvik::proxy
