// Keeps a configuration from pointing the core, which runs as SYSTEM, at files outside its folder.
#pragma once

#include "base/json.h"

namespace zelvik::service {

/// Takes `output` out of the `log` object, so that the core logs to us.
void remove_log_output(Json& config);

/// Fails for the first text, under a key that names files, that is rooted or holds ".." or ":".
void reject_absolute_paths(const Json& config);

}  // namespace zelvik::service
