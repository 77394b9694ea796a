// The history of the files that the assistant works on: a folder for each file, holding an index and
// the last five copies. Nothing is kept in memory.
//
// A file is known by its path as text, exactly as given: two spellings are two histories.
#pragma once

#include <mutex>

#include "base/record.h"

namespace zelvik::files {

/// Times are in milliseconds since 1970.
struct Version {
  std::string id;
  std::uint64_t at = 0;
  std::uint64_t size = 0;
  std::uint64_t mtime = 0;
  std::string label;

  static constexpr auto record() {
    return Record{"Version",
                  required("id", &Version::id),
                  required("at", &Version::at),
                  required("size", &Version::size),
                  required("mtime", &Version::mtime),
                  required("label", &Version::label)};
  }
};

struct Index {
  std::string path;
  /// Newest first.
  std::vector<Version> versions;

  static constexpr auto record() {
    return Record{"Index", required("path", &Index::path), required("versions", &Index::versions)};
  }
};

enum class SnapshotOutcome { saved, unchanged, missing, too_big };
constexpr auto enum_names(SnapshotOutcome) { return std::array{"saved", "unchanged", "missing", "too_big"}; }

fs::path artifact_versions_dir(const fs::path& data_dir);
fs::path artifact_folder(const fs::path& root, const std::string& file);
fs::path version_copy_path(const fs::path& folder, const std::string& file, const std::string& id);

/// An index that is missing or damaged is an empty one.
Index read_index(const fs::path& folder);
void write_index(const fs::path& folder, const Index& index);

/// May be used from several threads; its operations take turns.
class VersionStore {
 public:
  explicit VersionStore(fs::path root) : root_{std::move(root)} {}

  std::vector<Version> versions_of(const std::string& file) const;

  /// Keeps a copy unless the file's size and time are those of its newest version.
  SnapshotOutcome snapshot_artifact(const std::string& file, const std::string& label, std::uint64_t at);
  /// Puts a version back, after keeping what it replaces.
  void restore_artifact(const std::string& file, const std::string& id);
  /// Copies a version to a place of its own under `destination`, and answers that copy's path.
  fs::path extract_version(const std::string& file, const std::string& id, const fs::path& destination);

 private:
  fs::path root_;
  mutable std::mutex turn_;
};

}  // namespace zelvik::files
