// The state of remote control, which the other files of this folder work on.
//
// Whoever needs both locks takes `runtime` first. Events are emitted and files written with neither.
#pragma once

#include <functional>

#include "base/channel.h"
#include "base/clock.h"
#include "base/tasks.h"
#include "desktop/remote/frames.h"
#include "desktop/remote/link.h"
#include "desktop/remote/stored.h"
#include "desktop/state/app_state.h"
#include "webshell/event_sink.h"

namespace zelvik::remote {

enum class RelayState { off, connecting, online, error };
constexpr auto enum_names(RelayState) { return std::array{"off", "connecting", "online", "error"}; }

/// Counts messages of one kind that were dropped as forged or unreadable. A relay can send those as
/// fast as the network goes, so only the 1st, 10th, 100th and so on reach the log.
class DropCount {
 public:
  /// Counts one more, and answers whether this one is to be logged.
  bool add() {
    ++count_;
    std::uint64_t rest = count_;
    while (rest % 10 == 0) rest /= 10;
    return rest == 1;
  }
  std::uint64_t count() const { return count_; }

 private:
  std::uint64_t count_ = 0;
};

/// The QR code that is on show. It serves one phone.
struct PairOffer {
  std::string ticket_hash;
  std::string qr;
  std::string secret;
  std::uint64_t expires = 0;
  DropCount unreadable_hellos;
};

/// A phone that has scanned the code and waits for the user.
struct PairRequest {
  std::string name;
  std::string key;
  std::string code;
  std::string secret;
  std::uint64_t expires = 0;
};

struct PendingHandshake {
  std::string transcript;
  std::string receive_key;
  std::string send_key;
};

struct PhoneSession {
  std::string receive_key;
  std::string send_key;
  std::uint64_t receive_counter = 0;
  std::uint64_t send_counter = 0;
  PieceJoiner pieces;
  DropCount unreadable;
};

/// What lives and ends with one connection to the relay. The maps go by phone id.
struct Connection {
  /// Null while there is no connection.
  std::shared_ptr<Link> link;
  std::optional<std::string> room;
  std::vector<std::string> online;
  std::map<std::string, PendingHandshake> handshakes;
  std::map<std::string, PhoneSession> sessions;
  DropCount forged_handshakes;
  DropCount stale_revokes;
};

struct Runtime {
  RelayState state = RelayState::off;
  std::optional<Trouble> error;
  Connection connection;
  std::optional<PairOffer> offer;
  std::map<std::string, PairRequest> asking;
  std::optional<std::stop_source> relay_task;
  std::optional<std::stop_source> keep_awake_task;
};

struct OutboxItem {
  /// Without one, the message goes to every phone that has a session.
  std::optional<std::string> phone;
  Json message;
};

struct Remote {
  using Dialer = std::function<std::shared_ptr<Link>(const LinkRequest&, std::stop_token)>;

  Remote(std::unique_ptr<Persisted> persisted, AppState& app, webshell::EventSink& events,
         Clock& clock = system_clock(), Dialer dial = open_link);

  /// Whether the user has switched remote control on, and it can run.
  bool enabled() const;
  /// Starts a task that ends when the answered source is stopped, or with this object.
  std::stop_source start_task(std::string name, std::function<void(std::stop_token)> task);

  /// Queues a frame for the relay. False when there is no connection.
  bool push_relay_text(const Json& frame);
  void send_to_phone(const std::string& phone, Json message);
  void revoke_at_relay(const std::string& phone);

  const std::unique_ptr<Persisted> persisted;
  StoredFile& stored;
  AppState& app;
  webshell::EventSink& events;
  Clock& clock;
  const Dialer dial;

  Guarded<Runtime> runtime;
  Channel<OutboxItem> outbox;
  /// Wakes the ticker, which rests while no phone has a session.
  Channel<std::string> opened_sessions;
  /// Held while a status is taken and emitted, so that the last one to arrive is the newest.
  std::mutex announcing;
  Tasks tasks;
};

}  // namespace zelvik::remote
