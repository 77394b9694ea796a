#include "desktop/remote/outbox.h"

#include "base/encoding.h"
#include "base/scope_exit.h"
#include "desktop/remote/remote.h"

namespace zelvik::remote {
namespace {

/// One phone's session, as it was when a message for it was taken up.
struct Target {
  std::string phone;
  std::string key;
  std::uint64_t counter = 0;
};

std::vector<Target> targets_of(Remote& remote, const std::optional<std::string>& phone) {
  std::vector<Target> targets;
  const auto runtime = remote.runtime.lock();
  for (const auto& [id, session] : runtime->connection.sessions) {
    if (!phone || id == *phone) targets.push_back({id, session.send_key, session.send_counter});
  }
  return targets;
}

// Written as text: neither base64url nor a phone id needs escaping.
std::string relay_text(const Target& target, std::string_view plaintext) {
  const std::string sealed = base64url_encode(seal_frame(target.key, target.counter, plaintext));
  return fmt::format(R"({{"m":{{"c":"{}","k":"e","n":{}}},"t":"to","to":"{}"}})", sealed, target.counter,
                     target.phone);
}

/// No other thread advances a send counter, so frames are sealed outside the lock that commands need.
/// Each is queued only while the session that it was sealed for is still the phone's.
void deliver(Remote& remote, Target target, std::string_view message) {
  for (const std::string& plaintext : plaintexts_of(message)) {
    std::string text = relay_text(target, plaintext);
    const auto runtime = remote.runtime.lock();
    Connection& connection = runtime->connection;
    const auto session = connection.sessions.find(target.phone);
    if (session == connection.sessions.end() || session->second.send_key != target.key) return;
    session->second.send_counter = ++target.counter;
    if (!connection.link || !connection.link->send(std::move(text))) return;
  }
}

}  // namespace

void remote_send(Remote& remote, std::optional<std::string> phone, Json message) {
  if (phone && targets_of(remote, phone).empty()) fail("这台手机没连上");
  if (!remote.outbox.send({std::move(phone), std::move(message)})) fail("发送线程停了");
}

void outbox_thread(Remote& remote, std::stop_token stop) {
  const ScopeExit refuse_further_items{[&] { remote.outbox.close(); }};
  while (const auto item = remote.outbox.receive(stop)) {
    const std::string message = compact(item->message);
    for (const Target& target : targets_of(remote, item->phone))
      attempt([&] { deliver(remote, target, message); });
  }
}

}  // namespace zelvik::remote
