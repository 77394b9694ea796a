// The two ports that the stand-in core listens on. Each function serves one connection.
#pragma once

#include "tests/stand-ins/core/router.h"
#include "tests/stand-ins/core/wire.h"

namespace zelvik::stand_in {

/// HTTP, CONNECT and SOCKS5. Whichever node is chosen, the traffic goes straight to its target.
void serve_mixed(Router& router, Socket& client);

void serve_control_api(Router& router, Socket& client);

inline constexpr std::string_view core_version = "1.13.2";

}  // namespace zelvik::stand_in
