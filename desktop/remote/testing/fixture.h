// Remote control on a relay that the test plays itself, under a clock that the test moves.
#pragma once

#include "base/curve25519.h"
#include "base/encoding.h"
#include "base/testing/manual_clock.h"
#include "desktop/remote/remote.h"
#include "desktop/remote/remote_settings.h"
#include "desktop/remote/remote_status.h"
#include "desktop/state/event_names.h"
#include "desktop/state/testing/fixtures.h"

namespace zelvik::remote {

class FakeLink final : public Link {
 public:
  bool send(std::string text) override { return outgoing_.send(std::move(text)); }

  std::string receive(std::stop_token stop) override {
    if (std::exchange(delivered_, true)) handled_.send(true);
    auto text = incoming_.receive(stop);
    if (!text) fail("和中继的连接断了");
    return *text;
  }

  /// Returns when the desktop has dealt with the message and asks for the next.
  void deliver(std::string text) {
    incoming_.send(std::move(text));
    ASSERT_TRUE(handled_.receive_for(30s));
  }

  void hang_up() { incoming_.close(); }

  /// The next frame that the desktop queued; null when there is none within the limit.
  Json next(Duration limit = 0s) { return parse_json(outgoing_.receive_for(limit).value_or("null")); }

 private:
  Channel<std::string> incoming_, outgoing_;
  Channel<bool> handled_;
  bool delivered_ = false;
};

struct TestPhone {
  std::string id = unique_name(2);
  Identity identity = Identity::generate();
  std::string send_key, receive_key;

  std::string key_text() const { return base64url_encode(identity.public_key); }

  Json frame(std::uint64_t counter, std::string_view plaintext) const {
    return {{"k", "e"}, {"n", counter}, {"c", base64url_encode(seal_frame(send_key, counter, plaintext))}};
  }
};

class RemoteTest : public StateTest {
 protected:
  RemoteTest() { state.account.set(Account{.endpoints = {"https://api.example/"}, .token = "token"}); }

  void go_online() {
    remote_set_enabled(remote, true);
    await_link();
    relay_says({{"t", "ready"}, {"room", "room"}});
  }

  void await_link() { link = dialled.receive_for(30s).value(); }
  void relay_says(const Json& frame) { link->deliver(compact(frame)); }
  Json status() { return to_sorted(remote_status(remote)); }

  /// Answers the session message with which the desktop replied, or null.
  Json phone_says(const TestPhone& from, const Json& message) {
    relay_says({{"t", "from"}, {"from", from.id}, {"m", message}});
    return member(link->next(), "m");
  }

  void pair(const TestPhone& who) {
    remote.stored.lock()->phones.push_back({who.id, "手机", who.key_text(), 1, 1});
  }

  /// Exchanges hs1 and hs2, and answers the hs3 that would open the session.
  Json begin_handshake(TestPhone& who, std::string_view signed_as = "hs3") {
    const std::string secret = random_bytes(32), nonce = random_bytes(16);
    const std::string e = base64url_encode(x25519_public_key(secret)), n = base64url_encode(nonce);
    const Json hs2 = phone_says(who, {{"k", "hs1"}, {"e", e + "="}, {"n", n + "=="}});
    const std::string ids = remote.stored.get().desktop_id + "|" + who.id;
    const std::string keys = hkdf_sha256(x25519_shared_secret(secret, bytes_at(hs2, "e").value()).value(),
                                         nonce + bytes_at(hs2, "n").value(), "zelvik-remote-v1|" + ids, 64);
    who.send_key = keys.substr(0, 32);
    who.receive_key = keys.substr(32);
    const std::string signed_text = fmt::format("{}|zelvik-hs-v1|{}|{}|{}|{}|{}", signed_as, ids, e,
                                                *text_at(hs2, "e"), n, *text_at(hs2, "n"));
    return {{"k", "hs3"}, {"sig", base64url_encode(ed25519_sign(who.identity.private_key, signed_text))}};
  }

  void connect(TestPhone& who) { phone_says(who, begin_handshake(who)); }

  /// The "up" of every session event so far.
  std::vector<bool> session_events() const {
    std::vector<bool> ups;
    for (const Json& event : events.payloads(event_name::remote_session)) ups.push_back(event["up"]);
    return ups;
  }

  ManualClock clock;
  TestPhone phone;
  /// While set, dialling fails with this text.
  Guarded<std::optional<std::string>> refusal;
  Channel<std::shared_ptr<FakeLink>> dialled;
  std::shared_ptr<FakeLink> link;
  Remote remote{load_remote(dir.path()), state, events, clock, [this](const LinkRequest&, std::stop_token) {
                  if (const auto text = refusal.get()) throw Error{*text};
                  const auto opened = std::make_shared<FakeLink>();
                  dialled.send(opened);
                  return opened;
                }};
};

/// `phone` is paired and has a session.
class ConnectedTest : public RemoteTest {
 protected:
  ConnectedTest() {
    start_remote(remote);
    go_online();
    pair(phone);
    connect(phone);
  }
};

}  // namespace zelvik::remote
