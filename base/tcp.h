// Blocking TCP in which every wait has a deadline and can be stopped.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "base/clock.h"
#include "base/error.h"

namespace zelvik {

inline constexpr char loopback_address[] = "127.0.0.1";

/// The deadline passed. Any other failure, a stop request included, is a plain Error.
struct TimedOut : Error {
  TimedOut() : Error{"timed out"} {}
};

/// Nothing listens at the address. Every other failure to connect says nothing about the peer.
struct ConnectionRefused : Error {
  using Error::Error;
};

/// How long an operation, or a series of them, may wait.
struct Deadline {
  Deadline(Duration limit, std::stop_token stop = {})
      : at{system_clock().now() + limit}, stop{std::move(stop)} {}

  Instant at;
  std::stop_token stop;
};

/// For one thread at a time.
class TcpStream {
 public:
  /// `address` is a numeric IPv4 or IPv6 address.
  static TcpStream connect(const std::string& address, std::uint16_t port, const Deadline& deadline);

  TcpStream(TcpStream&&) noexcept;
  ~TcpStream();

  /// Waits for some bytes; 0 at the end of the input.
  std::size_t read_some(std::span<char> buffer, const Deadline& deadline);
  /// The bytes up to the first "\n", the end of the input or `limit`. What came after is lost.
  std::string read_line(std::size_t limit, const Deadline& deadline);
  void write(std::string_view bytes, const Deadline& deadline);
  /// Lets the peer see the end of its input. Never fails.
  void finish_writing();

 private:
  friend class TcpListener;
  struct Native;
  TcpStream();
  std::unique_ptr<Native> native_;
};

/// Listens on 127.0.0.1 only.
class TcpListener {
 public:
  /// Port 0 takes any free one.
  explicit TcpListener(std::uint16_t port);
  TcpListener(TcpListener&&) noexcept;
  ~TcpListener();

  std::uint16_t port() const;
  /// Nothing on a stop request.
  std::optional<TcpStream> accept(std::stop_token stop);

 private:
  struct Native;
  std::unique_ptr<Native> native_;
};

/// Whether binding it succeeds. Trying to connect would not do: Windows reserves whole ranges.
bool port_is_free(std::uint16_t port);

}  // namespace zelvik
