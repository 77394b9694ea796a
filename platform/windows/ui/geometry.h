// Between the logical pixels of the platform interface and the physical ones of each monitor.
#pragma once

#include "platform/ui/web_window.h"
#include "platform/windows/win32.h"

namespace zelvik::platform {

/// The size of the whole window, frame included, that has this inner size on its present monitor. Never more
/// than the monitor has room for: a scaled laptop screen is lower than even our minimum size.
SIZE outer_size(HWND window, Size inner);

/// Gives a window an inner size and puts it at `position`, or else in the middle of its monitor.
void place_window(HWND window, Size inner, std::optional<Point> position);

void set_window_rect(HWND window, const RECT& rect);

}  // namespace zelvik::platform
