#include "desktop/remote/pairing.h"

#include "base/crypto.h"
#include "base/curve25519.h"
#include "base/encoding.h"
#include "base/log.h"
#include "desktop/remote/names.h"
#include "desktop/remote/relay.h"
#include "desktop/remote/remote_status.h"
#include "desktop/state/event_names.h"

namespace zelvik::remote {
namespace {

constexpr std::uint64_t offer_seconds = 300;
constexpr std::uint64_t request_seconds = 150;
constexpr std::size_t secret_size = 32;
constexpr std::uint64_t hello_counter = 0;
constexpr std::uint64_t verdict_counter = 1;
constexpr char not_connected[] = "还没连上中继，稍等几秒再试";

std::string derive_pair_key(std::string_view secret) {
  return hkdf_sha256(secret, "", "zelvik-pair-v1", aead_key_size);
}

std::string pair_code(std::string_view secret, std::string_view phone_id, std::string_view phone_key) {
  const std::string digest = sha256(fmt::format("zelvik-pair-code-v1|{}|{}|{}", secret, phone_id, phone_key));
  std::uint32_t value = 0;
  for (const unsigned char byte : digest.substr(0, sizeof value)) value = value << 8 | byte;
  return fmt::format("{:03} {:03}", value / 1000 % 1000, value % 1000);
}

PairOffer make_offer(Remote& remote, const std::string& relay, const std::string& room) {
  const Stored stored = remote.stored.get();
  const std::string ticket = base64url_encode(random_bytes(secret_size));
  const std::string secret = random_bytes(secret_size);
  const std::uint64_t expires = remote.clock.unix_seconds() + offer_seconds;
  const Json payload = {{"v", 1},
                        {"did", stored.desktop_id},
                        {"dn", stored.name},
                        {"pk", base64url_encode(remote.persisted->identity.public_key)},
                        {"r", relay},
                        {"room", room},
                        {"s", base64url_encode(secret)},
                        {"t", ticket},
                        {"x", expires}};
  return {.ticket_hash = to_hex(sha256(ticket)),
          .qr = "zelvik://pair?d=" + base64url_encode(compact(payload)),
          .secret = secret,
          .expires = expires};
}

/// A secret seals one verdict only: it has been taken out of the offer or the request by then.
void send_verdict(Remote& remote, const std::string& phone, std::string_view secret, const char* kind,
                  const Json& verdict) {
  const std::string sealed = seal_frame(derive_pair_key(secret), verdict_counter, compact(verdict));
  remote.send_to_phone(phone, {{"k", kind}, {"c", base64url_encode(sealed)}});
}

void deny(Remote& remote, const std::string& phone, const PairRequest& request, const char* reason) {
  send_verdict(remote, phone, request.secret, "pair-deny", {{"ok", false}, {"reason", reason}});
  const bool paired = remote.stored.lock()->find_phone(phone) != nullptr;
  if (!paired) remote.revoke_at_relay(phone);
}

void admit(Remote& remote, const std::string& phone, const PairRequest& request) {
  const std::uint64_t now = remote.clock.unix_seconds();
  const Json verdict = remote.stored.with([&](Stored& stored) -> Json {
    stored.remove_phone(phone);
    stored.phones.push_back({phone, request.name, request.key, now, now});
    return {{"ok", true}, {"did", stored.desktop_id}, {"dn", stored.name}};
  });
  remote.stored.try_save();
  send_verdict(remote, phone, request.secret, "pair-ok", verdict);
}

void withdraw_offer(Remote& remote) {
  const auto offer = std::exchange(remote.runtime.lock()->offer, std::nullopt);
  if (offer) remote.push_relay_text({{"t", "unpair"}, {"ticket", offer->ticket_hash}});
}

void cancel_pair_requests(Remote& remote) {
  const auto requests = std::exchange(remote.runtime.lock()->asking, {});
  for (const auto& [phone, request] : requests) deny(remote, phone, request, "电脑上取消了这次配对");
}

void pairing_timeout(Remote& remote, const std::string& phone, const std::string& secret,
                     std::stop_token stop) {
  if (!remote.clock.sleep(std::chrono::seconds{request_seconds + 1}, stop)) return;
  const auto overdue = remote.runtime.with([&](Runtime& runtime) {
    const auto found = runtime.asking.find(phone);
    const bool waiting = found != runtime.asking.end() && found->second.secret == secret &&
                         remote.clock.unix_seconds() >= found->second.expires;
    return waiting ? runtime.asking.extract(found) : decltype(runtime.asking)::node_type{};
  });
  if (!overdue) return;
  deny(remote, phone, overdue.mapped(), "电脑上没有人确认，这次配对作废了");
  emit_remote_status(remote);
}

/// Nothing unless the hello is this phone's own and is sealed under the offer's secret.
std::optional<PairRequest> read_hello(PairOffer& offer, const std::string& phone, const Json& hello,
                                      std::uint64_t now) {
  const auto sealed = bytes_at(hello, "c");
  if (now >= offer.expires || !sealed) return std::nullopt;
  const auto plaintext = open_frame(derive_pair_key(offer.secret), hello_counter, *sealed);
  if (!plaintext) {
    if (offer.unreadable_hellos.add()) {
      log::warn("remote: pair-hello 解不开（不是扫的这张码，第 {} 个）", offer.unreadable_hellos.count());
    }
    return std::nullopt;
  }
  const Json fields = try_parse_json(*plaintext).value_or(nullptr);
  const std::string key = bytes_at(fields, "pk").value_or("");
  if (text_at(fields, "pid") != phone || key.size() != curve_key_size) return std::nullopt;
  return PairRequest{.name = clean_display_name(text_at(fields, "name").value_or("")),
                     .key = *text_at(fields, "pk"),
                     .code = pair_code(offer.secret, phone, key),
                     .secret = offer.secret,
                     .expires = now + request_seconds};
}

bool is_paired_with_another_key(Remote& remote, const std::string& phone, const PairRequest& request) {
  const auto stored = remote.stored.lock();
  const Phone* paired = stored->find_phone(phone);
  return paired && paired->key != request.key;
}

}  // namespace

OrderedJson remote_pair_begin(Remote& remote) {
  const std::string relay = relay_url(remote.app);
  const auto room = remote.runtime.lock()->connection.room;
  if (!room) fail(not_connected);
  const PairOffer offer = make_offer(remote, relay, *room);

  cancel_pair_requests(remote);
  withdraw_offer(remote);
  if (!remote.push_relay_text({{"t", "pair"}, {"ticket", offer.ticket_hash}, {"ttl", offer_seconds}})) {
    fail(not_connected);
  }
  remote.runtime.lock()->offer = offer;
  emit_remote_status(remote);
  return {{"qr", offer.qr}, {"expires", offer.expires}};
}

void remote_pair_cancel(Remote& remote) {
  withdraw_offer(remote);
  cancel_pair_requests(remote);
  emit_remote_status(remote);
}

OrderedJson remote_pair_decide(Remote& remote, const std::string& phone, bool allow) {
  const auto entry = remote.runtime.lock()->asking.extract(phone);
  const char* failure = nullptr;
  if (!entry) {
    failure = "这台手机已经不在等了";
  } else if (!allow) {
    deny(remote, phone, entry.mapped(), "电脑上点了拒绝");
  } else if (remote.clock.unix_seconds() >= entry.mapped().expires) {
    deny(remote, phone, entry.mapped(), "等太久了，这次配对作废了");
    failure = "等太久了，这次配对已经作废，请重新生成二维码";
  } else {
    admit(remote, phone, entry.mapped());
  }
  OrderedJson status = status_reply(remote);
  if (failure) throw Error{failure};
  return status;
}

void receive_pair_hello(Remote& remote, const std::string& phone, const Json& hello) {
  std::optional<PairRequest> request;
  bool impostor = false;
  {
    // One step, so that a pairing cancelled or switched off meanwhile cannot gain a request.
    const auto runtime = remote.runtime.lock();
    if (runtime->offer) request = read_hello(*runtime->offer, phone, hello, remote.clock.unix_seconds());
    if (!request) return;
    runtime->offer.reset();
    impostor = is_paired_with_another_key(remote, phone, *request);
    if (!impostor) runtime->asking[phone] = *request;
  }
  if (impostor) {
    log::warn("remote: 手机 {} 的钥匙跟名单里的不一样，拒绝配对", phone);
    deny(remote, phone, *request, "这台手机的身份跟电脑上记着的对不上");
  } else {
    remote.events.emit(event_name::remote_pair_request,
                       {{"code", request->code}, {"name", request->name}, {"phone", phone}});
    remote.tasks.spawn("pairing timeout", [&remote, phone, secret = request->secret](std::stop_token stop) {
      pairing_timeout(remote, phone, secret, stop);
    });
  }
  emit_remote_status(remote);
}

}  // namespace zelvik::remote
