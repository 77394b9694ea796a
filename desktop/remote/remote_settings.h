// Bringing remote control up, and the commands of its settings page. Each answers the new status.
#pragma once

#include "base/json.h"

namespace zelvik::remote {

struct Remote;

/// Starts the outbox and the ticker, and the relay and keep-awake when they are switched on.
void start_remote(Remote& remote);

OrderedJson remote_set_enabled(Remote& remote, bool on);
OrderedJson remote_set_keep_awake(Remote& remote, bool on);
OrderedJson remote_set_name(Remote& remote, const std::string& name);
/// Shuts the phone out at once. Fails when that could not be stored, since it would be back after a restart.
OrderedJson remote_revoke(Remote& remote, const std::string& phone);

}  // namespace zelvik::remote
