/*
 * Builds the JSON snapshot of remote control and hands it out. remote_status copies the stored
 * settings, then reads the live state under the runtime lock. status_reply takes such a snapshot,
 * emits it to the windows and returns it. Call them with neither lock held.
 */
#include "desktop/remote/remote_status.h"

#include <algorithm>

#include "desktop/remote/remote.h"
#include "desktop/state/event_names.h"

namespace zelvik::remote {
namespace {

OrderedJson phones_of(const Stored& stored, const Connection& connection) {
  OrderedJson phones = OrderedJson::array();
  for (const Phone& phone : stored.phones) {
    // `online` comes from the relay's list, while `connected` means that a handshake has opened a
    // session here, so a phone can be online without being connected.
    phones.push_back({{"id", phone.id},
                      {"name", phone.name},
                      {"paired_at", phone.paired_at},
                      {"last_seen", phone.last_seen},
                      {"online", std::ranges::count(connection.online, phone.id) > 0},
                      {"connected", connection.sessions.contains(phone.id)}});
  }
  return phones;
}

OrderedJson live_offer(const std::optional<PairOffer>& offer, std::uint64_t now) {
  // An offer that expires at 100 is still shown at 99 and is null from 100 on.
  if (!offer || now >= offer->expires) return nullptr;
  return {{"qr", offer->qr}, {"expires", offer->expires}};
}

OrderedJson requests_of(const Runtime& runtime) {
  OrderedJson requests = OrderedJson::array();
  for (const auto& [id, request] : runtime.asking) {
    requests.push_back(
        {{"id", id}, {"name", request.name}, {"code", request.code}, {"expires", request.expires}});
  }
  return requests;
}

/// Off for this run: the words say what the user can still try.
Trouble startup_trouble(const Trouble& cause) {
  return {
      fmt::format("手机远程用不了：{}。重启 Zelvik 再试；还不行就联系管理员，把技术细节发给他", cause.text),
      cause.cause};
}

}  // namespace

OrderedJson remote_status(Remote& remote) {
  const auto& startup_error = remote.persisted->startup_error;
  // A copy, so its lock is not held when `runtime` is taken, which has to come first of the two.
  const Stored stored = remote.stored.get();
  const auto runtime = remote.runtime.lock();
  const std::optional<Trouble> trouble = startup_error ? startup_trouble(*startup_error) : runtime->error;
  return {{"enabled", stored.enabled && !startup_error},
          {"state", encode(startup_error ? RelayState::error : runtime->state)},
          {"error", trouble ? OrderedJson(trouble->text) : OrderedJson(nullptr)},
          {"cause", trouble ? trouble->cause : ""},
          {"name", stored.name},
          {"keep_awake", stored.keep_awake},
          {"phones", phones_of(stored, runtime->connection)},
          {"pairing", live_offer(runtime->offer, remote.clock.unix_seconds())},
          {"asking", requests_of(*runtime)}};
}

OrderedJson status_reply(Remote& remote) {
  // Without this, one thread could take a status, a second take and emit a newer one, and the
  // first then emit its older one last.
  std::scoped_lock announcing{remote.announcing};
  OrderedJson status = remote_status(remote);
  remote.events.emit(event_name::remote_status, status);
  return status;
}

void emit_remote_status(Remote& remote) { status_reply(remote); }

}  // namespace zelvik::remote
