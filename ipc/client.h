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

/// The program on the service's port cannot prove that it holds the token. Its text is for the user as it
/// stands.
struct PortTaken : Error {
  using Error::Error;
};

/// The service speaks a protocol older than the handshake, and refused it. Its text is for the user.
struct OutdatedService : Error {
  OutdatedService() : Error{"系统服务需要更新，请到设置里重新安装"} {}
};

struct CallOptions {
  std::uint16_t port = IPC_PORT;
  /// Asked only when whoever accepted the connection is slow to prove itself, or closes it first: without
  /// a running service, that is another program.
  std::function<std::optional<std::uint32_t>()> service_process = running_service_process;
  /// For the whole exchange.
  Duration limit = 30s;
  std::stop_token stop;
};

/// Makes one exchange with a service that proves that it holds `token`, and answers whatever the
/// service's `ok` says. A connection that the service closes before it has proved itself, as it does when
/// strangers crowd its port, is made again, within the limit: nothing of the request has left then.
Response ipc_call(const std::string& token, const Request& request, const CallOptions& options = {});

/// Makes one exchange with the current token. A refusal fails with the service's text.
Response service_request(const Request& request, const CallOptions& options = {});

}  // namespace zelvik::ipc
