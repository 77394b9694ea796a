// Signalling processes that are not our children.
#pragma once

#include "base/clock.h"
#include "base/path.h"

namespace zelvik::platform {

struct Signalled {
  std::size_t count = 0;
  bool all_ended = true;
};

/// Signals every other process that runs exactly this program file, and waits up to `limit` for each.
Signalled signal_processes_of(const fs::path& program, int signal, Duration limit);

}  // namespace zelvik::platform
