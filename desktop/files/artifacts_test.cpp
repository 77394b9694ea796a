/*
 * Runs the artifact commands against a real VersionStore in a temporary folder and looks at the
 * files it leaves on disk. Several tests put an obstacle where the store wants to write and then
 * check that neither the user's file nor its history has suffered.
 */
#include "desktop/files/artifacts.h"

#include <set>
#include <thread>

#include "base/encoding.h"
#include "desktop/files/testing/files_test.h"

namespace zelvik::files {
namespace {

using testing::ElementsAre;
using testing::SizeIs;
using testing::StartsWith;

// Holds one file and its store. The members are initialised in the order of their declaration and
// build on one another: `file` needs `name`, `folder` needs `root` and `file`, and `store` needs
// `root`. Reordering them would read members that are not yet constructed.
class Artifacts : public FilesTest {
 protected:
  // 50 MiB, that is 50 * 1024 * 1024 bytes. Tests add 1 to get just past the limit.
  static constexpr std::uint64_t largest_size = 52'428'800;

  /// Contents must differ in length, since a file can be written twice within a millisecond.
  Version save(std::string_view text, std::uint64_t at = 1000) {
    EXPECT_EQ(store.snapshot_artifact(put(name, text), "备份", at), SnapshotOutcome::saved);
    return store.versions_of(file).front();
  }

  // Saves five versions, which is as many as the store keeps, so one more prunes the oldest.
  void fill_history() {
    for (const char* text : {"1", "22", "333", "4444", "55555"}) save(text);
  }

  std::set<fs::path> beside_the_file() const {
    return {fs::directory_iterator{dir.path()}, fs::directory_iterator{}};
  }

  // Counts index.json as well as the copies, so a full history of five gives 6.
  std::ptrdiff_t files_kept() const { return std::distance(fs::directory_iterator{folder}, {}); }

  const std::string name = "报告.docx";
  const std::string file = path(name);
  const fs::path root = dir / "history";
  // The store names a file's folder after the first 16 hex digits of the SHA-256 of its path.
  const fs::path folder = root / to_hex(sha256(file)).substr(0, 16);
  VersionStore store{root};
};

TEST_F(Artifacts, IndexHasItsStoredForm) {
  const Version version = save("abc", 1234);
  // "1234-" takes five characters, which leaves six for the part that tells apart versions of one
  // millisecond.
  EXPECT_THAT(version.id, testing::AllOf(StartsWith("1234-"), SizeIs(11)));
  EXPECT_EQ(platform::read_file(folder / (version.id + ".docx")), "abc");
  EXPECT_EQ(platform::read_file(folder / "index.json"),
            fmt::format(R"({{
  "path": {},
  "versions": [
    {{
      "id": "{}",
      "at": 1234,
      "size": 3,
      "mtime": {},
      "label": "备份"
    }}
  ]
}})",
                        compact(Json(file)), version.id, version.mtime));
}

TEST_F(Artifacts, EachFileOfABatchHasItsOwnResult) {
  put(name);
  platform::create_folder(root);
  // A plain file where the store needs a folder makes creating that folder fail for "blocked"
  // alone.
  platform::write_file(artifact_folder(root, put("blocked")), "in the way");
  std::vector<std::string> results;
  // The first and third paths name the same file, once through "~/" and once in full. The third
  // answers "unchanged", which shows that both reach one history.
  for (const auto& [path, result] : artifact_snapshot(
           store,
           {"~/" + name, path("gone"), file, path(""), put_padded("big", largest_size + 1), path("blocked")},
           "")) {
    results.push_back(result);
  }
  EXPECT_THAT(results, ElementsAre("saved", "missing", "unchanged", "missing", "too_big",
                                   StartsWith("error: create ")));
  EXPECT_THAT(artifact_versions(store, {file, path("gone")}), ElementsAre(testing::Pair(file, SizeIs(1))));
}

TEST_F(Artifacts, AShareIsNeitherReadNorWritten) {
  // A device path that climbs with ".." from a drive to a UNC share, so a check for a leading
  // double backslash and server name would not be enough to recognise it.
  const std::string share = R"(\\.\C:\..\UNC\nas\docs\a.txt)";
  EXPECT_THAT(artifact_snapshot(store, {share}, ""),
              ElementsAre(testing::Field(&SnapshotResult::result, "error: 不读网络上的文件：" + share)));
  EXPECT_EQ(error_of([&] { artifact_restore(store, share, "1"); }), "不读网络上的文件：" + share);
}

// Restoring first saves "current" as a sixth version, which pushes out "1", the very version being
// restored. Its content must therefore be secured before the pruning.
TEST_F(Artifacts, OldestVersionIsRestoredThoughTheRestorePrunesIt) {
  fill_history();
  const Version oldest = store.versions_of(file).back();
  put(name, "current");
  artifact_restore(store, file, oldest.id);
  EXPECT_EQ(content(name), "1");
  // Still five copies and the index: "current" came in and "1" went out.
  EXPECT_EQ(files_kept(), 6);
  EXPECT_EQ(error_of([&] { artifact_restore(store, file, oldest.id); }), "这一版已经不在了");

  const Version kept = store.versions_of(file).front();
  EXPECT_EQ(kept.label, "恢复前");
  // With the file gone there is nothing to save first, and the restore simply creates it again.
  platform::remove_file(dir / name);
  artifact_restore(store, file, kept.id);
  EXPECT_EQ(content(name), "current");
}

// An ordinary snapshot answers "too_big" for this file, but a restore is about to overwrite it and
// so has to keep it regardless of the limit.
TEST_F(Artifacts, RestoreKeepsWhatItReplacesWhateverTheSize) {
  const Version small = save("small");
  put_padded(name, largest_size + 1);
  artifact_restore(store, file, small.id);
  EXPECT_EQ(content(name), "small");
  EXPECT_EQ(fs::file_size(version_copy_path(folder, file, store.versions_of(file).front().id)),
            largest_size + 1);
}

TEST_F(Artifacts, IndexThatCannotBeWrittenLosesNothing) {
  fill_history();
  const Version oldest = store.versions_of(file).back();
  // A folder under the name of the index's temporary file makes writing the index fail.
  platform::create_folder(folder / "index.tmp");
  put(name, "current");
  EXPECT_THAT(error_of([&] { artifact_restore(store, file, oldest.id); }), StartsWith("write "));
  EXPECT_EQ(content(name), "current");
  EXPECT_EQ(platform::read_file(version_copy_path(folder, file, oldest.id)), "1");
  // Five copies, index.json and the obstructing index.tmp. The copy of "current" made for the
  // failed restore is gone, and nothing was pruned.
  EXPECT_EQ(files_kept(), 7);
}

TEST_F(Artifacts, RestoreLeavesWhatStandsBesideTheFileAlone) {
  const Version version = save("1");
  put(name, "current");
  put("报告.tmp", "the user's");
  // Puts a folder at a name that a restore might want for its temporary file, so the restore has
  // to get by without it and leave it in place.
  put(".zelvik-restore.tmp/in the way");
  const std::set<fs::path> beside = beside_the_file();
  artifact_restore(store, file, version.id);
  EXPECT_EQ(content(name), "1");
  EXPECT_EQ(content("报告.tmp"), "the user's");
  EXPECT_EQ(beside_the_file(), beside);
}

TEST_F(Artifacts, RestoreThatCannotBeWrittenLeavesTheFileWhole) {
  // Only the temporary name beside it is too long for the system.
  const std::string longest = std::string(240, 'a') + ".txt";
  ASSERT_EQ(store.snapshot_artifact(put(longest, "1"), "", 1000), SnapshotOutcome::saved);
  const Version version = store.versions_of(path(longest)).front();
  put(longest, "current");
  // Listed after the last put(), so a leftover temporary file would show up as a difference.
  const std::set<fs::path> beside = beside_the_file();
  EXPECT_THAT(error_of([&] { artifact_restore(store, path(longest), version.id); }), StartsWith("写回 "));
  EXPECT_EQ(content(longest), "current");
  EXPECT_EQ(beside_the_file(), beside);
}

TEST_F(Artifacts, RestoreKeepsALinkAndTheRightsOfItsFile) {
  const fs::path real = path_from_utf8(put("其他/real"));
  // Skipped where the system does not let the test create links.
  if (!link(name, "其他/real")) GTEST_SKIP();
  const Version version = save("1");
  put(name, "current");
  // Set after the snapshot, so the rights can only survive if the restore keeps those of the file
  // as it stands, behind the link.
  fs::permissions(real, fs::perms::owner_all);
  artifact_restore(store, file, version.id);
  EXPECT_EQ(platform::read_file(real), "1");
  EXPECT_EQ(fs::status(real).permissions(), fs::perms::owner_all);
}

TEST_F(Artifacts, DamageCostsOnlyWhatIsDamaged) {
  const Version version = save("1");
  put(name, "current");
  // The index still lists the version but its copy is missing. The restore must fail before it
  // touches the file.
  platform::remove_file(version_copy_path(folder, file, version.id));
  EXPECT_EQ(error_of([&] { artifact_restore(store, file, version.id); }), "取出这一版");
  EXPECT_EQ(content(name), "current");

  // An entry without its other fields makes the index unusable. It then reads as an empty history,
  // and the next save starts a new one.
  platform::write_file(folder / "index.json", R"({"path": "", "versions": [{"id": "1"}]})");
  EXPECT_THAT(store.versions_of(file), SizeIs(0));
  save("22");
  EXPECT_THAT(store.versions_of(file), SizeIs(1));
}

// Both versions have the same file name and the same time, so the extracted copies get equal names
// too. They must land in different folders, or the second would replace the first.
TEST_F(Artifacts, VersionsOfOneNameAndMinuteAreExtractedApart) {
  constexpr std::uint64_t at = 1'750'000'000'000;
  const std::string namesake = put("其他/" + name, "other");
  store.snapshot_artifact(namesake, "", at);
  const fs::path first = store.extract_version(file, save("first", at).id, dir / "out");
  const fs::path second =
      store.extract_version(namesake, store.versions_of(namesake).front().id, dir / "out");

  EXPECT_EQ(to_utf8(first.filename()),
            "报告（" + local_time_text("%m-%d %H.%M", at / 1000) + " 的版本）.docx");
  EXPECT_EQ(first.filename(), second.filename());
  EXPECT_EQ(platform::read_file(first), "first");
  EXPECT_EQ(platform::read_file(second), "other");
}

TEST_F(Artifacts, SimultaneousSnapshotsKeepOneCopy) {
  put_padded(name, 1'000'000);
  {
    // The inner block ends the threads' lives: each jthread joins there, so all eight snapshots
    // are done before anything is counted.
    std::vector<std::jthread> threads;
    for (int count = 0; count < 8; ++count)
      threads.emplace_back([&] { artifact_snapshot(store, {file}, ""); });
  }
  EXPECT_THAT(store.versions_of(file), SizeIs(1));
  // One copy and index.json.
  EXPECT_EQ(files_kept(), 2);
}

}  // namespace
}  // namespace zelvik::files
