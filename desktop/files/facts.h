// What a path is, for the file cards of the transcript and the rows of the artifacts panel.
#pragma once

#include "base/record.h"

namespace zelvik::files {

enum class PathKind { folder, file, image, pdf, denied, missing };
constexpr auto enum_names(PathKind) {
  return std::array{"folder", "file", "image", "pdf", "denied", "missing"};
}

struct FileFacts {
  /// As it was asked for.
  std::string path;
  std::string name;
  PathKind kind = PathKind::missing;
  std::optional<std::uint64_t> size;
  std::optional<std::uint64_t> mtime;
  /// Of a folder: its visible entries as far as they were counted, and a few of its pictures.
  std::optional<std::size_t> items;
  std::optional<bool> more;
  std::optional<std::vector<fs::path>> images;

  static constexpr auto record() {
    return Record{"FileFacts",
                  sparse("images", &FileFacts::images),
                  sparse("items", &FileFacts::items),
                  required("kind", &FileFacts::kind),
                  sparse("more", &FileFacts::more),
                  sparse("mtime", &FileFacts::mtime),
                  required("name", &FileFacts::name),
                  required("path", &FileFacts::path),
                  sparse("size", &FileFacts::size)};
  }
};

/// Never fails: every problem becomes a kind. Touches no network path.
FileFacts preview_path(const std::string& path);
std::vector<FileFacts> file_info(const std::vector<std::string>& paths);

}  // namespace zelvik::files
