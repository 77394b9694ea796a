// Keeping a connection to the relay for as long as remote control is on, and reading its frames.
#pragma once

#include "desktop/remote/remote.h"

namespace zelvik::remote {

/// The relay's base address: ZELVIK_RELAY, or else on the account's first server.
std::string relay_url(const AppState& app);

/// Does nothing when the relay task runs already.
void start_relay(Remote& remote);
/// Ends the connection, its sessions and any pairing, without a word to the relay or the phones.
void stop_relay(Remote& remote);

}  // namespace zelvik::remote
