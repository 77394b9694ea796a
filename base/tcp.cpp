#include "base/tcp.h"

#include "base/tcp_acceptor.h"

#include <array>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>

#include "base/text.h"

namespace zelvik {
namespace {

namespace asio = boost::asio;
using asio::ip::tcp;
using ErrorCode = boost::system::error_code;

constexpr int listen_backlog = 128;
constexpr std::size_t read_buffer_size = 8192;

std::string describe(ErrorCode error) {
  return fmt::format("{} (os error {})", to_utf8_lossy(error.message()), error.value());
}

void check(ErrorCode error) {
  if (error) throw Error{describe(error)};
}

struct Outcome {
  ErrorCode error;
  std::size_t bytes = 0;
};

/// Runs the one operation that `start` begins on `socket`. Nothing when it had to be cancelled.
std::optional<Outcome> await(asio::io_context& io, auto& socket, Instant deadline, std::stop_token stop,
                             auto start) {
  std::optional<Outcome> outcome;
  io.restart();
  start([&](ErrorCode error, std::size_t bytes = 0) { outcome = {error, bytes}; });
  {
    const std::stop_callback interrupt{stop, [&] { io.stop(); }};
    io.run_until(deadline);
  }
  if (outcome) return outcome;

  // The handler refers to this frame, so it must have run before we leave.
  ErrorCode ignored;
  socket.cancel(ignored);
  io.restart();
  io.run();
  return std::nullopt;
}

}  // namespace

struct TcpStream::Native {
  asio::io_context io;
  tcp::socket socket{io};

  Outcome run(const Deadline& deadline, auto start) {
    if (const auto outcome = await(io, socket, deadline.at, deadline.stop, start)) return *outcome;
    if (deadline.stop.stop_requested()) fail("stopped");
    throw TimedOut{};
  }
};

TcpStream::TcpStream() : native_{std::make_unique<Native>()} {}
TcpStream::TcpStream(TcpStream&&) noexcept = default;
TcpStream::~TcpStream() = default;

TcpStream TcpStream::connect(const std::string& address, std::uint16_t port, const Deadline& deadline) {
  TcpStream stream;
  Native& native = *stream.native_;
  const tcp::endpoint peer{asio::ip::make_address(address), port};
  const ErrorCode error =
      native.run(deadline, [&](auto done) { native.socket.async_connect(peer, done); }).error;
  if (error == asio::error::connection_refused) {
    throw ConnectionRefused{describe(error)};
  }
  check(error);
  return stream;
}

std::size_t TcpStream::read_some(std::span<char> buffer, const Deadline& deadline) {
  const auto [error, bytes] = native_->run(deadline, [&](auto done) {
    native_->socket.async_read_some(asio::buffer(buffer.data(), buffer.size()), done);
  });
  if (error != asio::error::eof) check(error);
  return bytes;
}

std::string TcpStream::read_line(std::size_t limit, const Deadline& deadline) {
  std::string line;
  std::array<char, read_buffer_size> buffer;
  while (line.size() < limit) {
    const std::size_t count =
        read_some({buffer.data(), std::min(buffer.size(), limit - line.size())}, deadline);
    const std::string_view piece{buffer.data(), count};
    line += piece.substr(0, piece.find('\n'));
    if (piece.empty() || contains(piece, "\n")) break;
  }
  return line;
}

void TcpStream::write(std::string_view bytes, const Deadline& deadline) {
  while (!bytes.empty()) {
    const auto [error, written] = native_->run(
        deadline, [&](auto done) { native_->socket.async_write_some(asio::buffer(bytes), done); });
    check(error);
    bytes.remove_prefix(written);
  }
}

void TcpStream::finish_writing() {
  ErrorCode ignored;
  native_->socket.shutdown(tcp::socket::shutdown_send, ignored);
}

namespace {

/// Windows takes SOMAXCONN for a "reasonable maximum" of its own choosing, and a number as it stands only
/// in the form SOMAXCONN_HINT(n), which is -n and which it holds between 200 and 65,535. Linux holds any
/// number to net.core.somaxconn (4,096 by default). SO_EXCLUSIVEADDRUSE is Windows' alone.
int backlog_for_system(int backlog) {
#ifdef SO_EXCLUSIVEADDRUSE
  return -backlog;
#else
  return backlog;
#endif
}

}  // namespace

tcp::acceptor listen_on_loopback(asio::io_context& io, std::uint16_t port, int backlog) {
  tcp::acceptor acceptor{io, tcp::v4()};
  // Linux needs this to bind while old connections linger. Where the option means "take the port
  // from its owner", which is where its opposite exists, lingering ones are no obstacle.
#ifndef SO_EXCLUSIVEADDRUSE
  acceptor.set_option(tcp::acceptor::reuse_address{true});
#endif
  ErrorCode error;
  check(acceptor.bind({asio::ip::address_v4::loopback(), port}, error));
  check(acceptor.listen(backlog_for_system(backlog), error));
  return acceptor;
}

struct TcpListener::Native {
  explicit Native(std::uint16_t port) : acceptor{listen_on_loopback(io, port, listen_backlog)} {}

  asio::io_context io;
  tcp::acceptor acceptor;
};

TcpListener::TcpListener(std::uint16_t port) : native_{std::make_unique<Native>(port)} {}

TcpListener::TcpListener(TcpListener&&) noexcept = default;
TcpListener::~TcpListener() = default;

std::uint16_t TcpListener::port() const { return native_->acceptor.local_endpoint().port(); }

std::optional<TcpStream> TcpListener::accept(std::stop_token stop) {
  TcpStream stream;
  const auto outcome = await(native_->io, native_->acceptor, Instant::max(), stop, [&](auto done) {
    native_->acceptor.async_accept(stream.native_->socket, done);
  });
  if (!outcome) return std::nullopt;
  check(outcome->error);
  return stream;
}

bool port_is_free(std::uint16_t port) {
  return attempt([&] { TcpListener{port}; });
}

}  // namespace zelvik
