// The one-shot HTTP request that most of the program uses: https, or plain http to this machine only.
#pragma once

#include <cstdint>

#include "desktop/account/transport.h"

namespace zelvik::account {

struct RequestSpec {
  std::string url;
  Headers headers;
  /// Without one no proxy is used, whatever the system or the environment say.
  std::optional<std::string> proxy;
  /// For the whole request; anything under five seconds counts as five.
  Duration timeout{};
  /// With one, `body` is sent and no redirect is followed; without, up to three are.
  std::optional<std::string> content_type;
  std::string body;
  std::string method = "GET";
  /// A longer body fails the request with `too_large_text`.
  std::optional<std::size_t> max_body_bytes;
  std::stop_token stop;
};

/// What the account and sites servers may send in answer to one request. They answer JSON that a person
/// would read; the largest, an expert with its picture, is well under a megabyte.
inline constexpr std::size_t max_answer_bytes = 16 * 1024 * 1024;

struct HttpReply {
  int status = 0;
  /// Names in lower case. A value that is not plain ASCII reads as empty.
  Headers headers;
  std::string body;

  bool succeeded() const { return status >= 200 && status < 300; }
};

/// The request failed on its way, and `fault` says how. The text says so in words; the library's own
/// text is its cause.
class RequestFailed : public Error {
 public:
  RequestFailed(std::string text, const TransportError& cause)
      : Error{std::move(text), cause}, fault{cause.fault} {}

  TransportFault fault;
};

/// No connection came about, so the request certainly never reached the server.
class NotSent : public RequestFailed {
 public:
  using RequestFailed::RequestFailed;
};

/// What a failure on the way means to the user: the network, or a server that went quiet.
std::string transport_words(const TransportError& error);

/// Runs `action`; a failure on the way comes out in words, with the library's text as its cause.
decltype(auto) in_words(auto&& action) {
  try {
    return action();
  } catch (const TransportError& error) {
    throw Error{transport_words(error), error};
  }
}

/// A status that the caller has no words of its own for, told as the server's failure (5xx) or its
/// refusal; "HTTP 500" and the like is the cause.
Error status_error(int status);

/// Answers whatever status the server gives, and never tries twice.
HttpReply http_request(RequestSpec spec);
HttpReply post_json(RequestSpec spec, std::string body);

/// The `proxy` that leads through the program's own mixed port.
std::string local_proxy_address(std::uint16_t port);

}  // namespace zelvik::account
