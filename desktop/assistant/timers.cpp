#include "desktop/assistant/timers.h"

#include "desktop/assistant/live.h"
#include "desktop/state/event_names.h"

namespace zelvik::assistant {
namespace {

constexpr Duration tick_interval = 30s;
constexpr Duration live_poll_interval = 250ms;

}  // namespace

void assistant_ticker(webshell::EventSink& events, Clock& clock, std::stop_token stop) {
  while (clock.sleep(tick_interval, stop)) events.emit(event_name::assistant_tick);
}

void follow_events_file(const fs::path& file, webshell::EventSink& events, Clock& clock,
                        std::stop_token stop) {
  LiveFollower follower{file};
  while (clock.sleep(live_poll_interval, stop)) {
    for (const Json& frame : follower.poll()) events.emit(event_name::assistant_live_frame, frame);
  }
}

}  // namespace zelvik::assistant
