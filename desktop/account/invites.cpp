/*
 * Checks, reads and binds invite codes through the account API. A bind request goes out once. When
 * its answer is lost or shows no "bound" object, confirm_binding() fetches the invite data, and
 * without a binding there the call fails.
 */
#include "desktop/account/invites.h"

#include <algorithm>

#include "base/log.h"
#include "base/text.h"
#include "desktop/account/account_api.h"

namespace zelvik::account {
namespace {

constexpr std::size_t code_digits = 6;
constexpr char bind_path[] = "/v1/invite/bind";

// "100000" passes; "012345" and "12345" do not. Plain digits can also join the request path
// unescaped.
bool is_invite_code(std::string_view code) {
  return code.size() == code_digits && code.front() != '0' && std::ranges::all_of(code, is_ascii_digit);
}

bool shows_binding(const Json& answer) { return member(answer, "bound").is_object(); }

/// The invite data, which must show that the binding took place.
Json confirm_binding(const AppState& state) {
  Json info;
  attempt([&] { info = invite_info(state); });
  if (!shows_binding(info)) throw NoAnswer{bind_path};
  return info;
}

}  // namespace

bool invite_check(const AppState& state, const std::string& code) {
  if (!is_invite_code(code)) return false;
  const ControlOutcome outcome =
      control_request(state, {.bases = account_api_base(), .path = "/v1/invite/" + code});
  const auto* refusal = std::get_if<Refusal>(&outcome);
  if (!refusal) return bool_at(std::get<Json>(outcome), "ok") == true;
  // An unknown code is an answer, not a failure; other refusals are thrown.
  if (refusal->status == 404) return false;
  throw refusal->error();
}

Json invite_info(const AppState& state) { return control_call(state, "/v1/invite"); }

Json invite_bind(const AppState& state, std::string_view code, const std::optional<std::string>& source) {
  const OrderedJson body{{"code", trim(code)}, {"source", source.value_or("manual")}};
  Json answer;
  try {
    // A lost answer leaves open whether the binding took place, so repeating could bind twice.
    // Errors other than NoAnswer go to the caller.
    answer = control_call(state, bind_path, compact(body), Repeat::never);
  } catch (const NoAnswer&) {
    return confirm_binding(state);
  }
  if (shows_binding(answer)) return answer;
  log::warn("{}: 200 without bound info", bind_path);
  return confirm_binding(state);
}

}  // namespace zelvik::account
