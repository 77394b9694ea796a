// What the web views of the Linux host share: their context, their origin, and WebDriver's way in.
#pragma once

#include <webkit2/webkit2.h>

#include <string_view>

namespace zelvik::platform {

inline constexpr std::string_view app_origin = "zelvik://localhost/";

/// A view on the shared context, with its settings made and nothing loaded.
WebKitWebView* create_web_view();

}  // namespace zelvik::platform
