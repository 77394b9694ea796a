// The UI thread. Everything else in platform/ui is for this thread only.
#pragma once

#include <functional>

namespace zelvik::platform {

/// Makes the calling thread the UI thread. Fails when there is no display.
void init_ui();

/// Runs `work` on the UI thread, after what was posted before. Any thread may post, also before
/// init_ui; `work` must not throw.
void post_to_ui(std::function<void()> work);

/// Handles events until quit_event_loop is called or the system ends the user's session (shutdown,
/// sign-out, SIGTERM). Either way `on_exit` runs exactly once, while the system still waits for us.
/// Answers the exit code that quit_event_loop was given.
int run_event_loop(const std::function<void()>& on_exit);
void quit_event_loop(int exit_code = 0);

}  // namespace zelvik::platform
