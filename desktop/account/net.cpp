/*
 * Turns a RequestSpec into a TransportRequest, runs it as one HttpExchange and gathers the reply.
 * send() handles failures up to the point where the exchange exists, and http_request() those
 * while the body is read. Both put them into words with transport_words() and keep the transport's
 * error as the cause.
 */
#include "desktop/account/net.h"

#include <algorithm>

#include "base/log.h"

namespace zelvik::account {
namespace {

constexpr Duration connect_limit = 10s;
// A spec that leaves its timeout at zero therefore gets five seconds.
constexpr Duration shortest_timeout = 5s;
constexpr int max_redirects = 3;
constexpr int first_server_failure = 500;

TransportRequest transport_request(RequestSpec spec) {
  TransportRequest request{
      .url = std::move(spec.url),
      .method = std::move(spec.method),
      .headers = std::move(spec.headers),
      .proxy = std::move(spec.proxy),
      .rule = AddressRule::https_or_loopback,
      .max_redirects = spec.content_type ? 0 : max_redirects,
      .connect_limit = connect_limit,
      .total_limit = std::max(spec.timeout, shortest_timeout),
      .max_body_bytes = spec.max_body_bytes,
      .stop = std::move(spec.stop),
  };
  // The content type decides, not the body: a body without one is dropped.
  if (spec.content_type) {
    request.headers.emplace(request.headers.begin(), "Content-Type", *spec.content_type);
    request.body = std::move(spec.body);
  }
  return request;
}

HttpExchange send(RequestSpec spec) {
  try {
    return HttpExchange{transport_request(std::move(spec))};
  } catch (const TransportError& error) {
    // NotSent is also a RequestFailed, so a handler for the latter gets both; one that wants to
    // tell them apart must catch NotSent first.
    if (!error.connected) throw NotSent{transport_words(error), error};
    throw RequestFailed{transport_words(error), error};
  }
}

/// Puts the values of one name side by side, and empties those that are not plain ASCII.
Headers tidied(const Headers& received) {
  const auto is_plain = [](char c) { return c == '\t' || (c >= 0x20 && c <= 0x7e); };
  Headers headers;
  for (const auto& [name, value] : received) {
    // Searching from the back finds the last header of that name, and base() points just behind
    // it: a, b and then another a become a, a, b. A new name goes to the end.
    const auto last = std::ranges::find(headers.rbegin(), headers.rend(), name, &Headers::value_type::first);
    const auto place = last == headers.rend() ? headers.end() : last.base();
    // The value is emptied but the header stays, so its presence still shows.
    headers.emplace(place, name, std::ranges::all_of(value, is_plain) ? value : "");
  }
  return headers;
}

}  // namespace

HttpReply http_request(RequestSpec spec) {
  // Made outside the try block, so that the handler can still ask for status and headers.
  HttpExchange exchange = send(std::move(spec));
  try {
    return {exchange.status(), tidied(exchange.headers()), exchange.read_all()};
  } catch (const TransportError& error) {
    // A server that said it failed has failed, whatever became of the rest of its answer.
    if (exchange.status() >= first_server_failure) {
      log::warn("the body of a {} answer was cut short: {}", exchange.status(), error.what());
      return {exchange.status(), tidied(exchange.headers()), ""};
    }
    throw RequestFailed{transport_words(error), error};
  }
}

HttpReply post_json(RequestSpec spec, std::string body) {
  spec.method = "POST";
  spec.content_type = "application/json";
  spec.body = std::move(body);
  return http_request(std::move(spec));
}

std::string transport_words(const TransportError& error) {
  using enum TransportFault;
  // Comes first because a request can be cancelled before or after connecting.
  if (error.fault == cancelled) return "请求取消了";
  // The same timeout is blamed on the network before a connection and on the server after it.
  if (!error.connected) {
    if (error.fault == name_not_found) return "找不到服务器的地址，检查一下网络再试";
    if (error.fault == connect_timeout || error.fault == timeout) return "连服务器超时了，检查一下网络再试";
    if (error.fault == tls) return "和服务器的加密连接没有建立起来，检查一下网络再试";
    return "连不上服务器，检查一下网络再试";
  }
  if (error.fault == connect_timeout || error.fault == timeout) return "服务器太久没有回应，稍后再试";
  if (error.fault == reset) return "服务器没有回完话就断开了，稍后再试";
  return "和服务器的通信出了问题，稍后再试";
}

Error status_error(int status) {
  Error cause{fmt::format("HTTP {}", status)};
  if (status >= first_server_failure) return Error{"服务器暂时出了点问题，稍后再试", cause};
  if (status >= 400) return Error{"服务器没有接受这个请求。稍后再试；还不行就联系管理员", cause};
  // Left for statuses below 400 that the caller could not use, such as 204.
  return Error{"服务器的回答看不懂。稍后再试；还不行就联系管理员", cause};
}

std::string local_proxy_address(std::uint16_t port) { return fmt::format("http://127.0.0.1:{}", port); }

}  // namespace zelvik::account
