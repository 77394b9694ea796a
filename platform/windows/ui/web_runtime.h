// The WebView2 runtime that all windows share, and what the user is told when it cannot be had.
#pragma once

#include "platform/ui/web_window.h"
#include "platform/windows/ui/webview2.h"

namespace zelvik::platform {

/// What init_web_host was given.
const WebHost& web_host();

/// Calls `use` as soon as the runtime has started, which may be at once, or never.
void with_web_runtime(std::function<void(webview2::Environment&)> use);

/// Without a web view there is no program: tells the user what to do about it, then quits.
void give_up_on_web_runtime(HRESULT reason);

}  // namespace zelvik::platform
