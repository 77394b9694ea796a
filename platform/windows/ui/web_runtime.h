// The WebView2 runtime that all windows share, and what the user is told when it cannot be had.
#pragma once

#include "platform/ui/web_window.h"
#include "platform/windows/ui/webview2.h"

namespace zelvik::platform {

/// What init_web_host was given.
const WebHost& web_host();

/// Calls `use` as soon as the runtime has started, which may be at once, or never.
void with_web_runtime(std::function<void(webview2::Environment&)> use);

/// The browser process behind `ended` has exited, which leaves it able to make no more views, so the
/// runtime starts again. Each window reports the loss; only the first of them starts it.
void restart_web_runtime(const webview2::Environment& ended);

/// Without a web view there is no program: tells the user what to do about it, then quits with
/// fatal_exit_code.
void give_up_on_web_runtime(HRESULT reason);

}  // namespace zelvik::platform
