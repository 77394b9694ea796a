// Calls to the account server's JSON API: every address in turn, directly and then through the local proxy.
#pragma once

#include <variant>

#include "desktop/account/net.h"
#include "desktop/state/app_state.h"

namespace zelvik::account {

/// Whether a request may go to the next address after a failure that the server may have seen.
enum class Repeat { allowed, never };

struct ControlRequest {
  std::vector<std::string> bases;
  std::string path;
  /// JSON text, which makes the request a POST.
  std::optional<std::string> body;
  std::optional<Account> account;
  Repeat repeat = Repeat::allowed;
};

/// Any status but 200.
struct Refusal {
  int status = 0;
  std::optional<std::string> message;

  /// The server's own message, or else the status in words.
  Error error() const;
};

using ControlOutcome = std::variant<Json, Refusal>;

/// A request that must not happen twice may have taken effect, but no usable answer came. The text
/// tells the user how to go on.
class NoAnswer : public Error {
 public:
  explicit NoAnswer(std::string_view path);
};

/// Fails with NoAnswer, or with the last failure when no address could be reached.
ControlOutcome control_request(const AppState& state, const ControlRequest& request);

/// The call made as the signed-in user. A refusal fails with its text.
Json control_call(const AppState& state, std::string path, std::optional<std::string> body = {},
                  Repeat repeat = Repeat::allowed);

/// The call made before there is an account: a POST that is never repeated.
Json account_request(const AppState& state, const std::string& path, const OrderedJson& body);

/// Where calls without an account go: ZELVIK_API, or else the built-in address.
std::vector<std::string> account_api_base();

std::string endpoint_url(std::string_view base, std::string_view path);

/// The program's own proxy, while it is connected.
std::optional<std::uint16_t> local_proxy_port(const AppState& state);
std::optional<std::string> local_proxy(const AppState& state);
/// The values of `RequestSpec::proxy` to try in turn: none, and then the local proxy if there is one.
std::vector<std::optional<std::string>> routes(const AppState& state);

}  // namespace zelvik::account
