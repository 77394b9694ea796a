// Between UTF-8 text and paths. Always convert here: on Windows fs::path reads a plain string in
// the ANSI code page, so `folder / name` is only right for a name that is known to be ASCII.
#pragma once

#include <fmt/format.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zelvik {

namespace fs = std::filesystem;

fs::path path_from_utf8(std::string_view text);
std::string to_utf8(const fs::path& path);

/// The name that a path ends in, whatever separators follow it; nothing for a root or "..".
std::optional<std::string> last_component(const fs::path& path);

/// Whether Windows would take the name for a device, wherever it stands: "nul", "NUL.txt", "com1 .log".
bool is_device_name(std::string_view name);

/// Whether a path leaves the files on this computer's drives: a share, or anything in the device
/// namespace but a place on a drive. It is judged by its text as Windows would read it: either
/// separator, every prefix ("\\.\", "\\?\", "\??\"), and ".." resolved first, for in a device path
/// ".." can take the drive away ("\\.\C:\..\UNC\host\share"). Merely looking at a share makes
/// Windows sign in to it with the user's credentials, so every path from outside is judged first.
/// What a drive letter is mapped to, or a link leads to, is not seen here: the platform asks the
/// system about the letter (platform::leads_to_network).
bool is_network_path(std::string_view path);

/// The drives that a path may be opened on, as capital letters, read as is_network_path reads it:
/// "m:/x", "\\?\M:\x" and "M:x" are all on "M". A device path that ".." takes to another drive is on
/// both, since Windows resolves ".." in some of its forms and not in others. None for a share or
/// another device, and none for "x" or "\x", which lie on the current folder's drive.
std::vector<char> drive_letters(std::string_view path);

}  // namespace zelvik

template <>
struct fmt::formatter<std::filesystem::path> : fmt::formatter<std::string_view> {
  auto format(const std::filesystem::path& path, fmt::format_context& context) const {
    return fmt::formatter<std::string_view>::format(zelvik::to_utf8(path), context);
  }
};
