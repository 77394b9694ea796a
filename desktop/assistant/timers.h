// The assistant's two loops that run for as long as the program does.
#pragma once

#include "base/clock.h"
#include "base/path.h"
#include "webshell/event_sink.h"

namespace zelvik::assistant {

/// Drives the scheduled tasks. A hidden web view's own timers are throttled; these events are not.
void assistant_ticker(webshell::EventSink& events, Clock& clock, std::stop_token stop);

/// Passes each new line of the live events file on to the windows.
void follow_events_file(const fs::path& file, webshell::EventSink& events, Clock& clock,
                        std::stop_token stop);

}  // namespace zelvik::assistant
