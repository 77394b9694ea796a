// Messages on their way to phones. Splitting and sealing take time, so they have a thread of their own.
#pragma once

#include <stop_token>

#include "base/json.h"

namespace zelvik::remote {

struct Remote;

/// Only queues the message: what goes wrong later is not reported, and the phone asks again.
void remote_send(Remote& remote, std::optional<std::string> phone, Json message);

/// Works off the queue, in order, until it is stopped.
void outbox_thread(Remote& remote, std::stop_token stop);

}  // namespace zelvik::remote
