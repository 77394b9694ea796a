// The snapshot from which every screen shows remote control. It holds no key and no desktop id.
#pragma once

#include "base/json.h"

namespace zelvik::remote {

struct Remote;

OrderedJson remote_status(Remote& remote);
void emit_remote_status(Remote& remote);
/// How a command that changed something ends: every window is told, and the caller is answered.
OrderedJson status_reply(Remote& remote);

}  // namespace zelvik::remote
