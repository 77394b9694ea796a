/*
 * Exercises atomic writing and content replacement on real files in a temporary folder, including
 * what remains after a failure.
 */
#include "platform/files.h"

#include "base/testing/helpers.h"

namespace zelvik::platform {
namespace {

TEST(WriteAtomic, ReplacesTheFileWholeAndLeavesNoTemporaryOne) {
  const TempDir dir;
  const fs::path path = dir / "配置.meta.json";
  // Each content is shorter than the one before, so leftover bytes would show. The second holds a
  // NUL and a CRLF, which must come back unchanged.
  for (const std::string& bytes : {std::string(200'000, 'x'), std::string{"a\r\n\0b", 5}, std::string{}}) {
    write_atomic(path, bytes);
    EXPECT_EQ(read_file(path), bytes);
  }
  EXPECT_FALSE(path_exists(dir / "配置.meta.tmp"));
}

TEST(WriteAtomic, AFailureNamesItsStepAndKeepsTheOldContent) {
  const TempDir dir;
  write_atomic(dir / "a.json", "old");
  // A folder under the temporary name makes the first step fail, before the target is touched.
  create_folder(dir / "a.tmp");
  EXPECT_EQ(error_of([&] { write_atomic(dir / "a.json", "new"); }), fmt::format("write {}", dir / "a.tmp"));
  EXPECT_EQ(read_file(dir / "a.json"), "old");

  // The target is now a folder with something in it, so the write succeeds and the rename fails.
  create_folder(dir / "b.json/inside");
  EXPECT_EQ(error_of([&] { write_atomic(dir / "b.json", "new"); }),
            fmt::format("rename to {}", dir / "b.json"));
}

TEST(ReplaceContent, GivesTheFileItsNewContentOrLeavesBothAlone) {
  const TempDir dir;
  write_file(dir / "a.txt", "old");
  write_file(dir / "a.new", "new");
  replace_content(dir / "a.new", dir / "a.txt");
  EXPECT_EQ(read_file(dir / "a.txt"), "new");
  EXPECT_FALSE(path_exists(dir / "a.new"));

  write_file(dir / "b.new", "new");
  // The target must exist already; otherwise the new file stays where it was.
  EXPECT_THROW(replace_content(dir / "b.new", dir / "gone"), Error);
  EXPECT_EQ(read_file(dir / "b.new"), "new");
  EXPECT_FALSE(path_exists(dir / "gone"));
}

}  // namespace
}  // namespace zelvik::platform
