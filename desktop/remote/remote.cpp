/*
 * Binds the state that remote control shares and carries its tasks and outgoing relay frames. The
 * two message helpers wrap their content in a JSON frame for push_relay_text and drop its answer,
 * so without a link they do nothing.
 */
#include "desktop/remote/remote.h"

namespace zelvik::remote {

Remote::Remote(std::unique_ptr<Persisted> loaded, AppState& app, webshell::EventSink& events, Clock& clock,
               Dialer dial)
    : persisted{std::move(loaded)},
      stored{persisted->stored},
      app{app},
      events{events},
      clock{clock},
      dial{std::move(dial)} {}

bool Remote::enabled() const { return !persisted->startup_error && stored.lock()->enabled; }

std::stop_source Remote::start_task(std::string name, std::function<void(std::stop_token)> task) {
  std::stop_source source;
  // Copies of a stop_source share one state, so the caller's copy and `closing` both stop the
  // token that the task sees.
  tasks.spawn(std::move(name), [source, task = std::move(task)](std::stop_token closing) mutable {
    const std::stop_callback pass_on{closing, [&] { source.request_stop(); }};
    task(source.get_token());
  });
  return source;
}

bool Remote::push_relay_text(const Json& frame) {
  // The guard lasts for this statement only; the copied pointer keeps the link alive while send
  // runs without the lock.
  const auto link = runtime.lock()->connection.link;
  return link && link->send(compact(frame));
}

void Remote::send_to_phone(const std::string& phone, Json message) {
  push_relay_text({{"t", "to"}, {"to", phone}, {"m", std::move(message)}});
}

void Remote::revoke_at_relay(const std::string& phone) {
  push_relay_text({{"t", "revoke"}, {"phone", phone}});
}

}  // namespace zelvik::remote
