#include "desktop/remote/relay.h"

#include <algorithm>

#include "base/json_texts.h"
#include "base/log.h"
#include "base/scope_exit.h"
#include "base/text.h"
#include "desktop/remote/names.h"
#include "desktop/remote/pairing.h"
#include "desktop/remote/remote_status.h"
#include "desktop/remote/sessions.h"
#include "platform/environment.h"

namespace zelvik::remote {
namespace {

constexpr Duration ping_interval = 25s;
constexpr Duration first_backoff = 1s;
constexpr Duration longest_backoff = 30s;
constexpr Duration wait_when_unauthorized = 60s;
/// A connection that lasted longer than this was a good one, and is tried again soon.
constexpr Duration steady_after = 60s;
constexpr Duration wait_after_steady = 2s;
/// Every roster becomes an event. A relay must not be able to send them faster than a window takes them.
constexpr Duration pause_after_roster = 10ms;

Account signed_in_account(const AppState& app) {
  auto account = app.account.get();
  if (!account) fail("还没有导入激活码");
  return std::move(*account);
}

void announce_ended(Remote& remote, const std::map<std::string, PhoneSession>& sessions) {
  for (const auto& [phone, session] : sessions) announce_session(remote, phone, false);
}

void handle_phone_frame(Remote& remote, const std::string& phone, const Json& message) {
  const auto kind = text_at(message, "k");
  if (kind == "e") return receive_frame(remote, phone, message);
  if (kind == "hs1") return answer_handshake(remote, phone, message);
  if (kind == "hs3") return finish_handshake(remote, phone, message);
  if (kind == "bye") return end_phone_session(remote, phone);
  if (kind == "pair-hello") return receive_pair_hello(remote, phone, message);
}

/// Lives from switching on to switching off.
class RelayTask {
 public:
  RelayTask(Remote& remote, std::stop_token stop) : remote_{remote}, stop_{std::move(stop)} {}

  void relay_loop() {
    Duration wait;
    do {
      set_state(RelayState::connecting);
      const Instant began = remote_.clock.now();
      const Trouble failure = run_connection();
      if (stop_.stop_requested()) return;
      drop_connection();
      log::warn("remote relay: {}", failure.whole());
      set_state(RelayState::error, failure);
      wait = next_wait(failure.whole(), remote_.clock.now() - began > steady_after);
    } while (remote_.clock.sleep(wait, stop_));
  }

 private:
  /// The stop is requested under the same lock, so a task that was switched off changes nothing more.
  void change(const std::function<void(Runtime&)>& action) {
    const auto runtime = remote_.runtime.lock();
    if (!stop_.stop_requested()) action(*runtime);
  }

  void set_state(RelayState state, const std::optional<Trouble>& error = {}) {
    change([&](Runtime& runtime) { std::tie(runtime.state, runtime.error) = std::tie(state, error); });
    emit_remote_status(remote_);
  }

  Duration next_wait(std::string_view failure, bool was_steady) {
    const Duration wait = contains(failure, "401") ? wait_when_unauthorized : backoff_;
    backoff_ = was_steady ? first_backoff : std::min(2 * backoff_, longest_backoff);
    return was_steady ? std::min(wait, wait_after_steady) : wait;
  }

  /// Answers why the connection ended, or never began.
  Trouble run_connection() try {
    const LinkRequest request{.address = relay_url(remote_.app) + "/desktop",
                              .token = signed_in_account(remote_.app).token,
                              .desktop_id = remote_.stored.get().desktop_id};
    const std::shared_ptr<Link> link = remote_.dial(request, stop_);
    change([&](Runtime& runtime) { runtime.connection.link = link; });
    std::stop_source pings =
        remote_.start_task("relay ping", [link, &clock = remote_.clock](std::stop_token stop) {
          while (clock.sleep(ping_interval, stop) && link->send(R"({"t":"ping"})")) {
          }
        });
    const ScopeExit stop_pings{[&] { pings.request_stop(); }};
    for (;;) dispatch(try_parse_json(link->receive(stop_)).value_or(nullptr));
  } catch (const std::exception& error) {
    return trouble_of(error);
  }

  void drop_connection() {
    Connection ended;
    change([&](Runtime& runtime) { std::swap(ended, runtime.connection); });
    announce_ended(remote_, ended.sessions);
  }

  void dispatch(const Json& frame) {
    const auto type = text_at(frame, "t");
    if (type == "from") {
      const std::string phone = text_at(frame, "from").value_or("");
      if (is_phone_id(phone)) handle_phone_frame(remote_, phone, member(frame, "m"));
    } else if (type == "offline") {
      end_phone_session(remote_, text_at(frame, "to").value_or(""));
    } else if (type == "ready" || type == "phones") {
      type == "ready" ? on_ready(frame) : on_phones(texts_at(frame, "online"));
      system_clock().sleep(pause_after_roster, stop_);
    }
  }

  void on_ready(const Json& frame) {
    struct Stale {
      std::string phone;
      std::optional<std::uint64_t> logged_as;
    };
    std::vector<Stale> stale;
    change([&](Runtime& runtime) {
      runtime.connection.room = text_at(frame, "room");
      runtime.connection.online = texts_at(frame, "phones");
      const auto stored = remote_.stored.lock();
      DropCount& revokes = runtime.connection.stale_revokes;
      for (const std::string& phone : texts_at(frame, "paired")) {
        if (is_phone_id(phone) && !stored->find_phone(phone) && !runtime.asking.contains(phone)) {
          // The relay names the ids, so it must not be able to fill the log with them.
          stale.push_back({phone, revokes.add() ? std::optional{revokes.count()} : std::nullopt});
        }
      }
    });
    // These were removed while the relay could not be told.
    for (const auto& [phone, logged_as] : stale) {
      if (logged_as) log::info("remote: 补发移除手机 {}（这次连接第 {} 次）", phone, *logged_as);
      remote_.revoke_at_relay(phone);
    }
    set_state(RelayState::online);
  }

  void on_phones(std::vector<std::string> online) {
    std::vector<std::string> gone;
    change([&](Runtime& runtime) {
      for (const auto& [phone, session] : runtime.connection.sessions) {
        if (std::ranges::count(online, phone) == 0) gone.push_back(phone);
      }
      runtime.connection.online = std::move(online);
    });
    for (const std::string& phone : gone) end_phone_session(remote_, phone);
    emit_remote_status(remote_);
  }

  Remote& remote_;
  const std::stop_token stop_;
  Duration backoff_ = first_backoff;
};

}  // namespace

std::string relay_url(const AppState& app) {
  const std::string variable = platform::get_env("ZELVIK_RELAY").value_or("");
  if (!trim(variable).empty() && is_utf8(variable)) return std::string{trim_end(trim(variable), "/")};

  const Account account = signed_in_account(app);
  if (account.endpoints.empty()) fail("没有控制面地址");
  const std::string_view base = trim_end(account.endpoints.front(), "/");
  if (!base.starts_with("https://") && !base.starts_with("http://")) fail("控制面地址不对：{}", base);
  return fmt::format("ws{}/v1/remote", base.substr(std::string_view{"http"}.size()));
}

void start_relay(Remote& remote) {
  const auto runtime = remote.runtime.lock();
  if (runtime->relay_task) return;
  runtime->relay_task = remote.start_task("remote relay", [&remote](std::stop_token stop) {
    RelayTask{remote, stop}.relay_loop();
  });
}

void stop_relay(Remote& remote) {
  const Connection ended = remote.runtime.with([](Runtime& runtime) {
    if (runtime.relay_task) runtime.relay_task->request_stop();
    runtime.relay_task.reset();
    runtime.state = RelayState::off;
    runtime.error.reset();
    runtime.offer.reset();
    runtime.asking.clear();
    return std::exchange(runtime.connection, {});
  });
  announce_ended(remote, ended.sessions);
}

}  // namespace zelvik::remote
