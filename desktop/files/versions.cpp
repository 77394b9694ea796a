#include "desktop/files/versions.h"

#include <algorithm>

#include "base/clock.h"
#include "base/crypto.h"
#include "base/encoding.h"
#include "base/scope_exit.h"
#include "platform/file_status.h"
#include "platform/files.h"

namespace zelvik::files {
namespace {

constexpr std::size_t max_versions = 5;
constexpr std::uint64_t max_snapshot_size = 50 * 1024 * 1024;
constexpr std::uint64_t any_size = std::numeric_limits<std::uint64_t>::max();
constexpr std::size_t folder_key_bytes = 8;
constexpr std::size_t id_random_digits = 6;
constexpr char index_name[] = "index.json";

void create_folder(const fs::path& folder) {
  with_context(fmt::format("create {}", folder), [&] { platform::create_folder(folder); });
}

std::string dotted_extension(const std::string& file) { return to_utf8(path_from_utf8(file).extension()); }

/// The index is written before any old copy goes, so that it never names a copy that is not there.
void add_version(const fs::path& folder, const std::string& file, Index index, const Version& version) {
  create_folder(folder);
  const fs::path copy = version_copy_path(folder, file, version.id);
  ScopeExit drop_unlisted_copy{[&] { platform::remove_file(copy); }};
  with_context(fmt::format("复制 {}", file), [&] { platform::copy_file(path_from_utf8(file), copy); });

  std::vector<Version>& all = index.versions;
  all.insert(all.begin(), version);
  const auto first_pruned = all.begin() + std::min(all.size(), max_versions);
  write_index(folder, {.path = file, .versions = {all.begin(), first_pruned}});
  drop_unlisted_copy.dismiss();
  for (const Version& pruned : std::span{first_pruned, all.end()}) {
    platform::remove_file(version_copy_path(folder, file, pruned.id));
  }
}

SnapshotOutcome snapshot(const fs::path& folder, const std::string& file, const std::string& label,
                         std::uint64_t at, std::uint64_t max_size) {
  const auto status = platform::try_file_status(path_from_utf8(file));
  if (!status || status->kind != platform::FileKind::file) return SnapshotOutcome::missing;
  if (status->size > max_size) return SnapshotOutcome::too_big;

  Index index = read_index(folder);
  if (!index.versions.empty()) {
    const Version& newest = index.versions.front();
    if (newest.size == status->size && newest.mtime == status->modified_ms) return SnapshotOutcome::unchanged;
  }
  const std::string id = fmt::format("{}-{}", at, unique_name(1).substr(0, id_random_digits));
  add_version(folder, file, std::move(index), {id, at, status->size, status->modified_ms, label});
  return SnapshotOutcome::saved;
}

Version find_version(const fs::path& folder, const std::string& id) {
  const Index index = read_index(folder);
  const auto found = std::ranges::find(index.versions, id, &Version::id);
  if (found == index.versions.end()) fail("这一版已经不在了");
  return *found;
}

void copy_out(const fs::path& folder, const std::string& file, const Version& version, const fs::path& to) {
  with_context("取出这一版", [&] { platform::copy_file(version_copy_path(folder, file, version.id), to); });
}

/// The user's file is replaced in one step, so a full disk or a crash never leaves half of it, and it
/// stays the same file to the system, with its rights and whatever else it holds beside its content.
void write_back(const fs::path& copy, fs::path file) {
  const bool exists = platform::path_exists(file);
  if (exists) {
    file = platform::canonical_path(file);
    // A file that is read-only, or held by its editor, is refused: a rename might not ask.
    const platform::File writable{file, platform::File::Mode::append};
  }
  // Nothing else ever has this name, so nothing of the user's is written through or removed.
  const fs::path temporary = platform::unique_temporary_beside(file);
  const ScopeExit clean_up{[&] { platform::remove_file(temporary); }};
  platform::copy_file(copy, temporary);
  if (exists) {
    platform::replace_content(temporary, file);
  } else {
    platform::replace_file(temporary, file);
  }
}

std::string extracted_name(const std::string& file, const Version& version) {
  const auto name = last_component(path_from_utf8(file));
  const std::string stem = name ? to_utf8(path_from_utf8(*name).stem()) : "文件";
  const std::string time = local_time_text("%m-%d %H.%M", version.at / 1000);
  return fmt::format("{}（{} 的版本）{}", stem, time, dotted_extension(file));
}

}  // namespace

fs::path artifact_versions_dir(const fs::path& data_dir) { return data_dir / "artifacts" / "versions"; }

fs::path artifact_folder(const fs::path& root, const std::string& file) {
  return root / to_hex(sha256(file).substr(0, folder_key_bytes));
}

fs::path version_copy_path(const fs::path& folder, const std::string& file, const std::string& id) {
  return folder / path_from_utf8(id + dotted_extension(file));
}

Index read_index(const fs::path& folder) {
  Index index;
  attempt([&] { index = parse_record<Index>(platform::read_file(folder / index_name)); });
  return index;
}

void write_index(const fs::path& folder, const Index& index) {
  create_folder(folder);
  platform::write_atomic(folder / index_name, pretty(encode(index)));
}

std::vector<Version> VersionStore::versions_of(const std::string& file) const {
  std::scoped_lock turn{turn_};
  return read_index(artifact_folder(root_, file)).versions;
}

SnapshotOutcome VersionStore::snapshot_artifact(const std::string& file, const std::string& label,
                                                std::uint64_t at) {
  std::scoped_lock turn{turn_};
  return snapshot(artifact_folder(root_, file), file, label, at, max_snapshot_size);
}

void VersionStore::restore_artifact(const std::string& file, const std::string& id) {
  std::scoped_lock turn{turn_};
  const fs::path folder = artifact_folder(root_, file);
  const Version version = find_version(folder, id);

  // The version is set aside first, because the snapshot below may prune it.
  const fs::path set_aside = folder / (".restore-" + unique_name(1));
  ScopeExit clean_up{[&] { platform::remove_file(set_aside); }};
  copy_out(folder, file, version, set_aside);
  snapshot(folder, file, "恢复前", unix_millis_now(), any_size);
  with_context(fmt::format("写回 {}", file), [&] { write_back(set_aside, path_from_utf8(file)); });
}

fs::path VersionStore::extract_version(const std::string& file, const std::string& id,
                                       const fs::path& destination) {
  std::scoped_lock turn{turn_};
  const fs::path folder = artifact_folder(root_, file);
  const Version version = find_version(folder, id);

  // The name tells only the minute, so each version gets a folder of its own.
  const fs::path own_folder = destination / path_from_utf8(version.id);
  with_context(fmt::format("create {}", destination), [&] { platform::create_private_folder(destination); });
  create_folder(own_folder);
  const fs::path copy = own_folder / path_from_utf8(extracted_name(file, version));
  copy_out(folder, file, version, copy);
  return copy;
}

}  // namespace zelvik::files
