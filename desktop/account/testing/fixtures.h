// What the tests of the account share: a signing key, profiles, and ways to set the state.
#pragma once

#include "base/curve25519.h"
#include "base/encoding.h"
#include "desktop/account/testing/http_server.h"
#include "desktop/state/testing/fixtures.h"
#include "platform/environment.h"

namespace zelvik::account {

// The two groups and the route refer to the node and to each other by tag: the route ends at
// PROXY, which offers AUTO and 东京, and AUTO offers only 东京. A tag that is changed in one place
// must be changed in all.
inline Json minimal_profile() {
  return parse_json(R"({"singbox": {
    "outbounds": [{"type": "selector", "tag": "PROXY", "outbounds": ["AUTO", "东京"]},
                  {"type": "urltest", "tag": "AUTO", "outbounds": ["东京"]},
                  {"type": "trojan", "tag": "东京", "server": "jp.example", "server_port": 443,
                   "password": "node-secret"}],
    "route": {"final": "PROXY"}}})");
}

class AccountTest : public StateTest {
 protected:
  // The environment belongs to the whole process, so a value set by one test would otherwise reach
  // the next.
  ~AccountTest() override { platform::set_env("ZELVIK_API", std::nullopt); }

  // The signature covers the exact bytes of the body and matches the public key that access_code
  // puts under "pk".
  TestReply signed_reply(const std::string& body) const {
    return {.body = body, .headers = {{"X-Zelvik-Signature", base64_encode(ed25519_sign(secret_key, body))}}};
  }

  std::string access_code(const std::vector<std::string>& endpoints,
                          std::string_view token = "first-token") const {
    return "ZV1." + base64url_encode(compact(Json{{"api", endpoints}, {"token", token}, {"pk", public_key}}));
  }

  /// In memory only.
  void sign_in_at(std::vector<std::string> endpoints) {
    state.account.set(Account{std::move(endpoints), "token", public_key, {}, {}, "device"});
  }

  void connect_through(std::uint16_t mixed_port) {
    const auto runtime = state.runtime.lock();
    runtime->phase = ConnectionPhase::connected;
    runtime->mixed_port = mixed_port;
  }

  // Members are initialised in the order of declaration, so the secret key must stay above the
  // public key derived from it.
  const std::string secret_key = random_bytes(curve_key_size);
  const std::string public_key = base64_encode(ed25519_public_key(secret_key));
};

}  // namespace zelvik::account
