// One HTTP exchange on a connection of its own, with the body read piece by piece. Most callers want
// `http_request` (net.h); this is for those with limits, an address rule or a stream of their own.
#pragma once

#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "base/clock.h"
#include "base/error.h"

namespace zelvik::account {

using Headers = std::vector<std::pair<std::string, std::string>>;

/// The first value under a name, whatever its letter case.
std::optional<std::string> header_value(const Headers& headers, std::string_view name);

/// Holds for the first address and for every redirect.
enum class AddressRule { https_only, https_or_loopback, http_or_https };

struct TransportRequest {
  std::string url;
  std::string method = "GET";
  /// Credentials among them are not passed on to another origin.
  Headers headers;
  std::optional<std::string> body;
  /// Without one no proxy is used, whatever the system or the environment say.
  std::optional<std::string> proxy;
  AddressRule rule = AddressRule::https_or_loopback;
  /// With 0 a redirect is the answer; otherwise one more than this is a failure.
  int max_redirects = 0;
  /// For the TCP connection, the proxy's tunnel and the TLS handshake together.
  Duration connect_limit = 10s;
  /// For everything up to the response head, and for everything up to the end of the body.
  std::optional<Duration> head_limit;
  std::optional<Duration> total_limit;
  /// A longer body is refused as soon as its length is known or reached, and nothing more is read.
  std::optional<std::size_t> max_body_bytes;
  std::stop_token stop;
};

/// The text of a body over `max_body_bytes`.
inline constexpr char too_large_text[] = "服务器返回的内容太大";

enum class TransportFault {
  /// `connect_limit` passed, or the system gave up waiting.
  connect_timeout,
  /// One of the other limits passed.
  timeout,
  cancelled,
  name_not_found,
  tls,
  reset,
  other,
};

/// The text is a bare description: the caller says what it was doing.
class TransportError : public Error {
 public:
  TransportError(std::string text, TransportFault fault, bool connected)
      : Error{std::move(text)}, fault{fault}, connected{connected} {}

  TransportFault fault;
  /// False when no connection came about, so the request cannot have reached the server.
  bool connected;
};

class Transfer;

class HttpExchange {
 public:
  /// Sends the request and waits for the response head. A refused address, proxy or method is a plain
  /// Error with the text for the user; every failure on the way is a TransportError.
  explicit HttpExchange(TransportRequest request);
  ~HttpExchange();

  int status() const;
  bool succeeded() const { return status() >= 200 && status() < 300; }
  /// As received, with the names in lower case.
  const Headers& headers() const;

  /// The next piece of the body, valid until the next call; empty at the end. `wait` limits this call.
  /// Beyond `max_body_bytes` it fails with a plain Error.
  std::string_view read(std::optional<Duration> wait = {});
  std::string read_all();

 private:
  TransportRequest request_;
  std::optional<Instant> deadline_;
  std::size_t body_bytes_ = 0;
  std::unique_ptr<Transfer> transfer_;
};

}  // namespace zelvik::account
