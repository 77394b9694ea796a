// The desktop's side of an exchange with zelvik-service.
#pragma once

#include "base/clock.h"
#include "ipc/protocol.h"

namespace zelvik::ipc {

/// The token file is there, but this user may not read it. Installing the service again as this
/// user grants that.
struct TokenDenied : Error {
  using Error::Error;
};

struct CallOptions {
  std::uint16_t port = IPC_PORT;
  /// For the whole exchange.
  Duration limit = 30s;
  std::stop_token stop;
};

/// Makes one exchange, and answers whatever the service's `ok` says.
Response ipc_call(const std::string& token, const Request& request, const CallOptions& options = {});

/// Makes one exchange with the current token. A refusal fails with the service's text.
Response service_request(const Request& request, const CallOptions& options = {});

}  // namespace zelvik::ipc
