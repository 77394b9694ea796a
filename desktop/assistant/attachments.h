// What the user hands to a conversation: pasted files and pictures, and dropped or picked paths.
#pragma once

#include <string>
#include <vector>

#include "base/record.h"
#include "desktop/assistant/places.h"

namespace zelvik::assistant {

inline constexpr std::size_t max_image_bytes = 20 << 20;

/// Stores base64 content in a folder of its own under the agent's home, and answers the file.
fs::path save_attachment(const Places& places, std::string_view data, std::string_view name);
fs::path save_image(const Places& places, std::string_view data, std::string_view extension);

enum class PathKind { folder, file, image, denied, missing };
constexpr auto enum_names(PathKind) { return std::array{"folder", "file", "image", "denied", "missing"}; }

struct PathEntry {
  /// As it was given.
  std::string path;
  PathKind kind = PathKind::missing;
  std::uint64_t size = 0;

  static constexpr auto record() {
    return Record{"PathEntry", field("path", &PathEntry::path), field("kind", &PathEntry::kind),
                  field("size", &PathEntry::size)};
  }
};

/// A picture is known by its first bytes, whatever its name.
std::vector<PathEntry> path_kinds(const std::vector<std::string>& paths);

}  // namespace zelvik::assistant
