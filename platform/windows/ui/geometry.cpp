/*
 * Converts between logical pixels and a monitor's physical ones, and sizes and places windows
 * within the work area. A size starts as a logical inner size, is scaled by the window's DPI,
 * gains the frame and is then cut to the work area; placing a window builds on that size. Nothing
 * is kept between calls, so the DPI and the work area are read afresh.
 */
#include "platform/windows/ui/geometry.h"

#include <shellscalingapi.h>

namespace zelvik::platform {
namespace {

// MulDiv rounds to the nearest whole pixel: 101 logical pixels at 144 DPI are 101 * 144 / 96 =
// 151.5, which gives 152.
int to_physical(int logical, UINT dpi) { return ::MulDiv(logical, dpi, USER_DEFAULT_SCREEN_DPI); }
int to_logical(int physical, UINT dpi) { return ::MulDiv(physical, USER_DEFAULT_SCREEN_DPI, dpi); }

SIZE size_of(const RECT& rect) { return {rect.right - rect.left, rect.bottom - rect.top}; }

MONITORINFO describe(HMONITOR monitor) {
  MONITORINFO info{.cbSize = sizeof info};
  ::GetMonitorInfoW(monitor, &info);
  return info;
}

RECT work_area(HWND window) { return describe(::MonitorFromWindow(window, MONITOR_DEFAULTTOPRIMARY)).rcWork; }

}  // namespace

std::optional<Screen> primary_screen() {
  const HMONITOR monitor = ::MonitorFromPoint({}, MONITOR_DEFAULTTOPRIMARY);
  UINT dpi = 0;
  if (FAILED(::GetDpiForMonitor(monitor, MDT_EFFECTIVE_DPI, &dpi, &dpi))) return std::nullopt;
  const RECT area = describe(monitor).rcMonitor;
  const SIZE size = size_of(area);
  return Screen{{to_logical(area.left, dpi), to_logical(area.top, dpi)},
                {to_logical(size.cx, dpi), to_logical(size.cy, dpi)}};
}

SIZE outer_size(HWND window, Size inner) {
  const UINT dpi = ::GetDpiForWindow(window);
  RECT rect{0, 0, to_physical(inner.width, dpi), to_physical(inner.height, dpi)};
  ::AdjustWindowRectExForDpi(&rect, ::GetWindowLongW(window, GWL_STYLE), FALSE, 0, dpi);
  const SIZE wanted = size_of(rect);
  const SIZE room = size_of(work_area(window));
  return {std::min(wanted.cx, room.cx), std::min(wanted.cy, room.cy)};
}

void place_window(HWND window, Size inner, std::optional<Point> position) {
  const RECT area = work_area(window);
  const SIZE room = size_of(area);
  const SIZE size = outer_size(window, inner);

  POINT corner{area.left + (room.cx - size.cx) / 2, area.top + (room.cy - size.cy) / 2};
  if (position) {
    const UINT dpi = ::GetDpiForWindow(window);
    // The upper bound cannot fall below the lower one, because outer_size() has cut the size to
    // this same work area. With an area from 0 to 1920 and a width of 800, x ends up between 0 and
    // 1120.
    corner = {std::clamp<LONG>(to_physical(position->x, dpi), area.left, area.right - size.cx),
              std::clamp<LONG>(to_physical(position->y, dpi), area.top, area.bottom - size.cy)};
  }
  set_window_rect(window, {corner.x, corner.y, corner.x + size.cx, corner.y + size.cy});
}

void set_window_rect(HWND window, const RECT& rect) {
  const SIZE size = size_of(rect);
  ::SetWindowPos(window, nullptr, rect.left, rect.top, size.cx, size.cy,
                 SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

}  // namespace zelvik::platform
