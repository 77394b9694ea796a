/*
 * Answers one HTTP request on a control connection and asks for the connection to be closed.
 * serve_control_api reads the head and body and compares the bearer secret; answer then picks a
 * Router call by method and path, and to_http writes the resulting Reply. The router holds the
 * state and does its own locking. Changes of mode and node may first sleep, as the test's orders
 * say.
 */
#include <fmt/core.h>

#include "base/clock.h"
#include "base/text.h"
#include "platform/environment.h"
#include "tests/stand-ins/core/inbounds.h"

namespace zelvik::stand_in {
namespace {

// As it stands by default, the reply is a success without a body; a null body is what to_http
// takes as none.
struct Reply {
  int status = 204;
  Json body;
};

/// How late a choice of node, or a change of mode, is made, as the test ordered.
Duration ordered_delay(std::string_view order) {
  // Read once, at the first call, so the orders hold for the life of the process. Missing or
  // malformed orders mean no delay.
  static const Json orders =
      try_parse_json(platform::get_env("ZELVIK_STAND_IN_CORE").value_or("")).value_or(Json{});
  return Duration{unsigned_at(orders, order).value_or(0)};
}

Reply refusal(int status, std::string_view message) { return {status, {{"message", message}}}; }

Reply answer(Router& router, const RequestHead& head, const Json& body) {
  // The query is cut off, so "/group/PROXY/delay?timeout=5000" is matched as "/group/PROXY/delay".
  const std::string route = head.method + " " + std::string{split(head.target, '?')[0]};
  if (route == "GET /version") return {200, {{"version", fmt::format("sing-box {}", core_version())}}};
  if (route == "GET /configs") return {200, router.configs()};
  if (route == "GET /proxies") return {200, router.proxies()};
  if (route == "GET /connections") return {200, router.connections()};
  if (route == "PATCH /configs") {
    const std::string mode = text_at(body, "mode").value_or("");
    // Naming the current mode again, in whatever case, is answered at once. The sleep comes before
    // set_mode and outside the router's lock, so the old mode stands until it ends.
    if (!equals_ignoring_ascii_case(mode, text_at(router.configs(), "mode").value_or("")))
      system_clock().sleep(ordered_delay("slow_mode"));
    router.set_mode(mode);
    return {};
  }
  if (route == "PUT /proxies/PROXY") {
    system_clock().sleep(ordered_delay("slow_select"));
    const bool found = router.select("PROXY", text_at(body, "name").value_or(""));
    return found ? Reply{} : refusal(400, "Selector update error: not found");
  }
  if (const Outbound* group = router.config.find("PROXY"); group && route == "GET /group/PROXY/delay") {
    // Looks in the full target, because the route has lost its query. "url=http" also matches an
    // https address.
    const bool complete = contains(head.target, "url=http") && contains(head.target, "timeout=");
    return complete ? Reply{200, router.test_delays(*group)} : refusal(400, "Body invalid");
  }
  return refusal(404, "Resource not found");
}

/// Bodies are chunked, as the real core's longer ones are.
std::string to_http(const Reply& reply) {
  const std::string head = fmt::format("HTTP/1.1 {} Answer\r\nConnection: close\r\n", reply.status);
  if (reply.body.is_null()) return head + "\r\n";
  const std::string body = compact(reply.body) + "\n";
  // The chunk's size is in hexadecimal and counts the added newline: a body of 25 characters is
  // announced as "1a". The chunk of size 0 ends the body.
  return head + fmt::format("Transfer-Encoding: chunked\r\n\r\n{:x}\r\n{}\r\n0\r\n\r\n", body.size(), body);
}

}  // namespace

void serve_control_api(Router& router, Socket& client) {
  RequestHead head = read_request_head(client);
  // Without a readable content-length the body is empty, and answer gets a null value.
  const std::string body =
      client.read(parse_integer<std::size_t>(head.headers["content-length"]).value_or(0));
  const bool allowed = head.headers["authorization"] == "Bearer " + router.config.secret;
  client.write(to_http(allowed ? answer(router, head, try_parse_json(body).value_or(Json{}))
                               : refusal(401, "Unauthorized")));
}

}  // namespace zelvik::stand_in
