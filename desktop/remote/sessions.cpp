/*
 * Opens, feeds and ends the encrypted session of a paired phone. answer_handshake takes hs1,
 * derives keys from an ephemeral exchange and keeps them as a pending handshake. finish_handshake
 * turns that into a session if the signature in hs3 fits, and receive_frame then decrypts frames
 * in strict counter order. A missing session or a gap in the counter is answered with hs-need. The
 * state changes under the runtime lock; events and messages to the phone go out after its release.
 */
#include "desktop/remote/sessions.h"

#include "base/crypto.h"
#include "base/curve25519.h"
#include "base/encoding.h"
#include "base/log.h"
#include "desktop/remote/remote_status.h"
#include "desktop/state/event_names.h"

namespace zelvik::remote {
namespace {

constexpr std::size_t nonce_size = 16;

/// What one side brings to the key exchange.
struct Share {
  std::string key;
  std::string nonce;
};

// Both ids go into the key derivation and the transcript, so neither keys nor signatures carry
// over to another pair of desktop and phone. The transcript also holds both public keys and
// nonces, which ties a signature to this one exchange.
PendingHandshake derive_handshake(std::string_view desktop_id, std::string_view phone_id, const Share& phone,
                                  const Share& desktop, std::string_view shared_secret) {
  const std::string info = fmt::format("zelvik-remote-v1|{}|{}", desktop_id, phone_id);
  // One run yields two keys: the first half opens frames from the phone, the second seals frames
  // to it, so a frame sent back to its sender does not open.
  const std::string keys = hkdf_sha256(shared_secret, phone.nonce + desktop.nonce, info, 2 * aead_key_size);
  return {.transcript = fmt::format("zelvik-hs-v1|{}|{}|{}|{}|{}|{}", desktop_id, phone_id,
                                    base64url_encode(phone.key), base64url_encode(desktop.key),
                                    base64url_encode(phone.nonce), base64url_encode(desktop.nonce)),
          .receive_key = keys.substr(0, aead_key_size),
          .send_key = keys.substr(aead_key_size)};
}

// `unexpected` covers an unpaired phone, no pending handshake and remote control switched off;
// finish_handshake stays silent on it.
enum class Proof { unexpected, forged, good };

/// One step under the runtime lock, from the look at the paired list to the new session. Revoking
/// and switching off both end by taking that lock, so neither can leave a session behind.
Proof open_session(Remote& remote, const std::string& phone, std::string_view signature) {
  const auto runtime = remote.runtime.lock();
  const auto stored = remote.stored.lock();
  Phone* paired = stored->find_phone(phone);
  // Takes the handshake out whatever the outcome, so it allows a single attempt: after a wrong
  // signature the phone has to start again with hs1.
  const auto pending = runtime->connection.handshakes.extract(phone);
  if (!paired || !pending || !stored->enabled) return Proof::unexpected;

  const PendingHandshake& handshake = pending.mapped();
  const std::string key = decode_b64url(paired->key).value_or("");
  if (!ed25519_verify(key, "hs3|" + handshake.transcript, signature)) {
    DropCount& forged = runtime->connection.forged_handshakes;
    if (forged.add()) log::warn("remote: 手机 {} 的握手签名不对（这次连接第 {} 次）", phone, forged.count());
    return Proof::forged;
  }
  // Replaces an older session whole, so both counters start again at 0 and half-received pieces
  // are gone.
  runtime->connection.sessions[phone] = {.receive_key = handshake.receive_key,
                                         .send_key = handshake.send_key};
  paired->last_seen = remote.clock.unix_seconds();
  remote.opened_sessions.send(phone);
  return Proof::good;
}

// `fault` counts only when `message` is empty. A plain `{}` means dropped: no event and no answer.
struct Arrival {
  enum { dropped, no_session, counter_jumped } fault = dropped;
  std::optional<Json> message;
};

std::optional<Json> message_in(std::string_view plaintext, const std::string& phone, PieceJoiner& pieces) {
  auto content = try_parse_json(plaintext);
  if (!content) return std::nullopt;
  // A JSON null under `m` is a message too; in_place makes an optional that holds it.
  if (content->contains("m")) return std::optional<Json>{std::in_place, std::move((*content)["m"])};
  const auto joined = pieces.add(phone, member(*content, "p"));
  return joined ? try_parse_json(*joined) : std::nullopt;
}

Arrival take_frame(Remote& remote, const std::string& phone, const Json& frame) {
  const auto counter = unsigned_at(frame, "n");
  const auto sealed = bytes_at(frame, "c");

  const auto runtime = remote.runtime.lock();
  auto& sessions = runtime->connection.sessions;
  if (!sessions.contains(phone)) return {Arrival::no_session};
  PhoneSession& session = sessions[phone];
  // With receive_counter at 5, a frame numbered 4 is dropped as a repeat, 5 is tried, and 6 shows
  // a gap, which ends the session.
  if (!counter || !sealed || *counter < session.receive_counter) return {};
  if (*counter > session.receive_counter) {
    sessions.erase(phone);
    return {Arrival::counter_jumped};
  }
  const auto plaintext = open_frame(session.receive_key, *counter, *sealed);
  if (!plaintext) {
    if (session.unreadable.add()) {
      log::warn("remote: 收到一帧解不开的消息（手机 {}），丢掉；这次会话第 {} 帧", phone,
                session.unreadable.count());
    }
    return {};
  }
  // Rises only after a frame has opened, so one that does not open leaves its number free for the
  // genuine frame. It rises even when the plaintext turns out to hold no message.
  ++session.receive_counter;
  return {.message = message_in(*plaintext, phone, session.pieces)};
}

}  // namespace

void answer_handshake(Remote& remote, const std::string& phone, const Json& hs1) {
  Stored stored = remote.stored.get();
  if (!stored.find_phone(phone)) return remote.send_to_phone(phone, {{"k", "hs-err"}, {"e", "unpaired"}});

  const Share theirs{bytes_at(hs1, "e").value_or(""), bytes_at(hs1, "n").value_or("")};
  const std::string ephemeral_key = random_bytes(curve_key_size);
  const auto secret = x25519_shared_secret(ephemeral_key, theirs.key);
  if (!secret || theirs.nonce.size() != nonce_size) return;

  const Share ours{x25519_public_key(ephemeral_key), random_bytes(nonce_size)};
  const PendingHandshake handshake = derive_handshake(stored.desktop_id, phone, theirs, ours, *secret);
  const std::string signature =
      ed25519_sign(remote.persisted->identity.private_key, "hs2|" + handshake.transcript);
  // Stored before hs2 goes out, since hs3 is checked against it. Another hs1 overwrites it, so
  // only the newest exchange can be finished.
  remote.runtime.lock()->connection.handshakes[phone] = handshake;
  remote.send_to_phone(phone, {{"k", "hs2"},
                               {"e", base64url_encode(ours.key)},
                               {"n", base64url_encode(ours.nonce)},
                               {"sig", base64url_encode(signature)}});
}

void finish_handshake(Remote& remote, const std::string& phone, const Json& hs3) {
  const Proof proof = open_session(remote, phone, bytes_at(hs3, "sig").value_or(""));
  if (proof == Proof::forged) {
    remote.send_to_phone(phone, {{"k", "hs-err"}, {"e", "bad-signature"}});
  } else if (proof == Proof::good) {
    remote.stored.try_save();
    announce_session(remote, phone, true);
    emit_remote_status(remote);
  }
}

void receive_frame(Remote& remote, const std::string& phone, const Json& frame) {
  const Arrival arrival = take_frame(remote, phone, frame);
  if (arrival.message) {
    return remote.events.emit(event_name::remote_message,
                              {{"msg", to_ordered(*arrival.message)}, {"phone", phone}});
  }
  if (arrival.fault == Arrival::counter_jumped) {
    log::warn("remote: 手机 {} 的帧计数跳了，要求重新握手", phone);
    announce_session(remote, phone, false);
    emit_remote_status(remote);
  }
  if (arrival.fault != Arrival::dropped) remote.send_to_phone(phone, {{"k", "hs-need"}});
}

void end_phone_session(Remote& remote, const std::string& phone) {
  const bool ended = remote.runtime.with([&](Runtime& runtime) {
    // Erased even if no session is open, so that an hs3 still on its way finds nothing to finish.
    runtime.connection.handshakes.erase(phone);
    return runtime.connection.sessions.erase(phone) > 0;
  });
  if (!ended) return;
  announce_session(remote, phone, false);
  emit_remote_status(remote);
}

void announce_session(Remote& remote, const std::string& phone, bool up) {
  remote.events.emit(event_name::remote_session, {{"phone", phone}, {"up", up}});
}

}  // namespace zelvik::remote
