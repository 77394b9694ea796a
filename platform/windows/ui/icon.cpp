/*
 * Loads square icons, with sides as long as Windows wants at a given DPI, from the program's
 * resources or from PNG bytes.
 */
#include "platform/windows/ui/icon.h"

namespace zelvik::platform {
namespace {

constexpr WORD program_icon_id = 1;  // As in packaging/program.rc.in.
constexpr DWORD icon_format_version = 0x30000;

// The values of IconSize are themselves system metric indexes, so the cast is the whole lookup; a
// new size has to be an SM_ constant too.
int pixels(IconSize size, UINT dpi) { return ::GetSystemMetricsForDpi(static_cast<int>(size), dpi); }

}  // namespace

Icon program_icon(IconSize size, UINT dpi) {
  const int side = pixels(size, dpi);
  return Icon{static_cast<HICON>(::LoadImageW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(program_icon_id),
                                              IMAGE_ICON, side, side, 0))};
}

Icon icon_from_png(std::string_view png, IconSize size, UINT dpi) {
  const int side = pixels(size, dpi);
  auto* bytes = reinterpret_cast<BYTE*>(const_cast<char*>(png.data()));
  return Icon{checked(::CreateIconFromResourceEx(bytes, static_cast<DWORD>(png.size()), TRUE,
                                                 icon_format_version, side, side, 0))};
}

}  // namespace zelvik::platform
