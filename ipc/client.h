// The desktop's side of an exchange with zelvik-service.
#pragma once

#include <functional>

#include "base/clock.h"
#include "ipc/protocol.h"

namespace zelvik::ipc {

/// The token file is there, but this user may not read it. Installing the service again as this
/// user grants that.
struct TokenDenied : Error {
  using Error::Error;
};

/// The process of the installed service while it runs, as the system reports it.
std::optional<std::uint32_t> running_service_process();

/// Another program listens on the service's port. Its text is for the user as it stands.
struct PortTaken : Error {
  using Error::Error;
};

struct CallOptions {
  std::uint16_t port = IPC_PORT;
  /// Only it may be sent the token.
  std::function<std::optional<std::uint32_t>()> service_process = running_service_process;
  /// For the whole exchange.
  Duration limit = 30s;
  std::stop_token stop;
};

/// Makes one exchange, and answers whatever the service's `ok` says.
Response ipc_call(const std::string& token, const Request& request, const CallOptions& options = {});

/// Makes one exchange with the current token, once the service is seen to be the one that listens. A
/// refusal fails with the service's text.
Response service_request(const Request& request, const CallOptions& options = {});

}  // namespace zelvik::ipc
