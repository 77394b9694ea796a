// The two ports that the stand-in core listens on. Each function serves one connection.
#pragma once

#include "tests/stand-ins/core/router.h"
#include "tests/stand-ins/core/wire.h"

namespace zelvik::stand_in {

/// HTTP, CONNECT and SOCKS5. Whichever node is chosen, the traffic goes straight to its target.
void serve_mixed(Router& router, Socket& client);

void serve_control_api(Router& router, Socket& client);

/// "1.13.2", or the version that the test's orders name.
std::string core_version();

}  // namespace zelvik::stand_in
