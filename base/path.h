// Between UTF-8 text and paths. Always convert here: on Windows fs::path reads a plain string in
// the ANSI code page, so `folder / name` is only right for a name that is known to be ASCII.
#pragma once

#include <fmt/format.h>

#include <filesystem>
#include <string>
#include <string_view>

namespace zelvik {

namespace fs = std::filesystem;

fs::path path_from_utf8(std::string_view text);
std::string to_utf8(const fs::path& path);

}  // namespace zelvik

template <>
struct fmt::formatter<std::filesystem::path> : fmt::formatter<std::string_view> {
  auto format(const std::filesystem::path& path, fmt::format_context& context) const {
    return fmt::formatter<std::string_view>::format(zelvik::to_utf8(path), context);
  }
};
