/*
 * Wraps blocking Asio sockets so that a caller can dial out or serve loopback connections, and
 * reads HTTP request heads from them. Reads take leftover bytes first and the network second, so a
 * request head can be taken off exactly, leaving the body for the next read. Copies of a socket
 * share one connection, but each has its own leftovers.
 */
#include "tests/stand-ins/core/wire.h"

#include <array>
#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/write.hpp>
#include <cstdio>
#include <span>
#include <thread>

#include "base/clock.h"
#include "base/error.h"
#include "base/text.h"

namespace zelvik::stand_in {
namespace {

namespace asio = boost::asio;
using asio::ip::tcp;

constexpr std::string_view head_end = "\r\n\r\n";

asio::io_context& context() {
  static asio::io_context the_context;
  return the_context;
}

}  // namespace

struct Socket::Native {
  tcp::socket socket{context()};
};

Socket Socket::dial(const std::string& host, const std::string& port) {
  auto native = std::make_shared<Native>();
  asio::connect(native->socket, tcp::resolver{context()}.resolve(host, port, tcp::resolver::numeric_service));
  return Socket{native};
}

std::string Socket::read_some() {
  if (!pending_.empty()) return std::exchange(pending_, {});
  std::array<char, 64 * 1024> buffer;
  boost::system::error_code ended;
  // An error and an orderly end look alike here: no bytes were read, so the result is empty.
  return {buffer.data(), native_->socket.read_some(asio::buffer(buffer), ended)};
}

std::string Socket::read(std::size_t count) {
  std::string bytes;
  while (bytes.size() < count) {
    const std::string more = read_some();
    if (more.empty()) fail("unexpected EOF");
    bytes += more;
  }
  // With `abcdef` at hand, `read(4)` returns `abcd` and puts `ef` back.
  unread(std::string_view{bytes}.substr(count));
  return bytes.substr(0, count);
}

void Socket::write(std::string_view bytes) { asio::write(native_->socket, asio::buffer(bytes)); }

void Socket::shut_down() {
  boost::system::error_code ignored;
  native_->socket.shutdown(tcp::socket::shutdown_both, ignored);
}

void serve(std::uint16_t port, std::function<void(Socket&)> handler) {
  // Binding happens on the caller's thread, so a port in use fails the call itself, and on return
  // the port is already listening.
  auto acceptor = with_context(fmt::format("listen tcp 127.0.0.1:{}", port), [&] {
    return tcp::acceptor{context(), {asio::ip::address_v4::loopback(), port}};
  });
  std::thread{[acceptor = std::move(acceptor), handler]() mutable {
    for (;;) {
      auto native = std::make_shared<Socket::Native>();
      if (!attempt([&] { acceptor.accept(native->socket); })) continue;
      std::thread{[socket = Socket{native}, handler]() mutable {
        // An exception that left a detached thread would end the whole process, so a failed
        // connection has to stop here.
        attempt([&] { handler(socket); });
      }}.detach();
    }
  }}.detach();
}

RequestHead read_request_head(Socket& socket) {
  std::string text;
  while (!text.ends_with(head_end)) text += socket.read(1);
  const auto lines = split_lines(trim_end(text));
  const auto words = split_words(lines.at(0));
  // `GET /x HTTP/1.1` gives `GET` and `/x`; a first line with fewer than two words throws.
  RequestHead head{std::string{words.at(0)}, std::string{words.at(1)}};
  for (const std::string_view line : std::span{lines}.subspan(1)) {
    const std::size_t colon = line.find(':');
    // Only the first colon splits, so `Host: a:1` keeps `a:1`. A repeated header keeps its last
    // value.
    head.headers[to_lower_ascii(line.substr(0, colon))] = trim(line.substr(colon + 1));
  }
  return head;
}

void log_line(std::string_view text) {
  std::fputs(fmt::format("+0000 {} INFO {}\n", local_time_text("%Y-%m-%d %H:%M:%S"), text).c_str(), stderr);
  std::fflush(stderr);
}

}  // namespace zelvik::stand_in
