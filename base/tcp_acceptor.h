// For the few programs that serve many connections on one thread with Asio itself: a listening socket
// made as `TcpListener` makes its own.
#pragma once

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <cstdint>

namespace zelvik {

/// Listens on 127.0.0.1 only; port 0 takes any free one. `backlog` connections may wait to be accepted,
/// as far as the system allows.
boost::asio::ip::tcp::acceptor listen_on_loopback(boost::asio::io_context& io, std::uint16_t port,
                                                  int backlog);

}  // namespace zelvik
