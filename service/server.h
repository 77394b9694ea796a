// The service's whole life: answering the desktop on loopback. Any local program can connect, so
// every request is treated as hostile until its client has proved that it holds the token.
#pragma once

#include "base/clock.h"
#include "ipc/protocol.h"
#include "service/directory.h"

namespace zelvik::service {

/// Connections held at once. When every one is taken, a client that has not proved that it holds the
/// token is closed as the next is accepted; further clients wait in the listener's backlog.
inline constexpr int max_connections = 128;

struct ServerOptions {
  Directory dir;
  std::uint16_t port = ipc::IPC_PORT;
  Duration request_read_time = 10s;
  Clock& clock = system_clock();
};

/// Returns after a stop request, with no core left running. Fails when it cannot start.
void serve(const ServerOptions& options, std::stop_token stop);

}  // namespace zelvik::service
