// The commands on the history of files. A path is as the page has it, so it may begin with "~/".
#pragma once

#include "desktop/files/versions.h"
#include "webshell/command_table.h"
#include "webshell/system_ui.h"

namespace zelvik::files {

struct SnapshotResult {
  std::string path;
  /// The name of a SnapshotOutcome, or "error: " and what went wrong.
  std::string result;

  static constexpr auto record() {
    return Record{"SnapshotResult", required("path", &SnapshotResult::path),
                  required("result", &SnapshotResult::result)};
  }
};

/// One file's failure is that file's result, and the rest go on.
std::vector<SnapshotResult> artifact_snapshot(VersionStore& store, const std::vector<std::string>& paths,
                                              const std::string& label);
/// Leaves out the files that have no history.
std::map<std::string, std::vector<Version>> artifact_versions(const VersionStore& store,
                                                              const std::vector<std::string>& paths);
/// Answers a fresh copy of the version in the temporary folder.
fs::path artifact_version_path(VersionStore& store, const std::string& path, const std::string& id);
void artifact_open_version(VersionStore& store, webshell::SystemUi& ui, const webshell::Caller& caller,
                           const std::string& path, const std::string& id);
void artifact_restore(VersionStore& store, const std::string& path, const std::string& id);

}  // namespace zelvik::files
