/*
 * Turns paths as the page writes them into the text by which VersionStore knows a file, then
 * passes the call on to the store. Snapshots and restores refuse network paths first, while the
 * other commands use the path only to find a history.
 */
#include "desktop/files/artifacts.h"

#include "base/clock.h"
#include "base/error.h"
#include "base/text.h"
#include "desktop/files/open_path.h"
#include "platform/environment.h"

namespace zelvik::files {
namespace {

// The store's key for a file. Each command has to build it in this same way, or "~/a.txt" and its
// full path would have separate histories.
std::string file_text(const std::string& path) { return to_utf8_lossy(to_utf8(platform::expand_home(path))); }

/// The file text of a path that the store may read or write.
std::string local_file_text(const std::string& path) {
  if (platform::leads_to_network(path)) fail("不读网络上的文件：{}", path);
  return file_text(path);
}

}  // namespace

std::vector<SnapshotResult> artifact_snapshot(VersionStore& store, const std::vector<std::string>& paths,
                                              const std::string& label) {
  // Taken once, so that all versions of one batch carry the same time.
  const std::uint64_t at = unix_millis_now();
  std::vector<SnapshotResult> results;
  for (const std::string& path : paths) {
    try {
      const SnapshotOutcome outcome = store.snapshot_artifact(local_file_text(path), label, at);
      results.push_back({path, std::string{name_of(outcome)}});
    } catch (const std::exception& error) {
      // Caught per path, so results keep the order and number of the paths.
      results.push_back({path, "error: " + chain_of(error)});
    }
  }
  return results;
}

std::map<std::string, std::vector<Version>> artifact_versions(const VersionStore& store,
                                                              const std::vector<std::string>& paths) {
  std::map<std::string, std::vector<Version>> histories;
  for (const std::string& path : paths) {
    // The key is the path as the page sent it, not the expanded one, so the page can match the
    // answer to its question.
    if (auto versions = store.versions_of(file_text(path)); !versions.empty())
      histories[path] = std::move(versions);
  }
  return histories;
}

fs::path artifact_version_path(VersionStore& store, const std::string& path, const std::string& id) {
  return store.extract_version(file_text(path), id, fs::temp_directory_path() / "zelvik-versions");
}

void artifact_open_version(VersionStore& store, webshell::SystemUi& ui, const webshell::Caller& caller,
                           const std::string& path, const std::string& id) {
  open_path_safely(ui, caller, to_utf8(artifact_version_path(store, path, id)));
}

void artifact_restore(VersionStore& store, const std::string& path, const std::string& id) {
  store.restore_artifact(local_file_text(path), id);
}

}  // namespace zelvik::files
