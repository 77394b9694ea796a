// For code that the system calls back, whose frames no exception may pass through.
#pragma once

#include "base/error.h"
#include "base/log.h"

namespace zelvik {

/// Runs `action`, and logs a failure as "<name> failed: <causes>".
void survive(std::string_view name, auto&& action) {
  try {
    action();
  } catch (const std::exception& error) {
    log::warn("{} failed: {}", name, chain_of(error));
  }
}

}  // namespace zelvik
