// Between UTF-8 text and paths. Always convert here: on Windows fs::path reads a plain string in
// the ANSI code page, so `folder / name` is only right for a name that is known to be ASCII.
#pragma once

#include <fmt/format.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace zelvik {

namespace fs = std::filesystem;

fs::path path_from_utf8(std::string_view text);
std::string to_utf8(const fs::path& path);

/// The name that a path ends in, whatever separators follow it; nothing for a root or "..".
std::optional<std::string> last_component(const fs::path& path);

/// Whether a path, judged by its text alone, leaves the local drives: a share, a pipe or a device.
/// Merely looking at a share makes Windows sign in to it, so outside input is tested first.
bool is_network_path(std::string_view path);

/// Whether a path, judged by its text alone, is in the device namespace ("\\.\", "\\?\" or "\??\")
/// other than as a place on a drive ("\\?\C:\..."): a pipe, a volume or any other device. Merely
/// opening one can connect to whatever serves it.
bool is_device_path(std::string_view path);

}  // namespace zelvik

template <>
struct fmt::formatter<std::filesystem::path> : fmt::formatter<std::string_view> {
  auto format(const std::filesystem::path& path, fmt::format_context& context) const {
    return fmt::formatter<std::string_view>::format(zelvik::to_utf8(path), context);
  }
};
