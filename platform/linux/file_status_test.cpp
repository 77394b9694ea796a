#include "platform/file_status.h"

#include <sys/stat.h>

#include "base/testing/helpers.h"
#include "platform/files.h"

namespace zelvik::platform {
namespace {

TEST(FileStatus, TellsPipesAndWhatRunsWhenOpened) {
  const TempDir dir;
  for (const char* name : {"notes.sh", "script", "app.desktop"}) write_file(dir / name, "x");
  fs::permissions(dir / "script", fs::perms::owner_exec, fs::perm_options::add);
  ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0700), 0);

  EXPECT_FALSE(file_status(dir / "notes.sh").runnable);
  EXPECT_TRUE(file_status(dir / "script").runnable);
  EXPECT_TRUE(file_status(dir / "app.desktop").runnable);
  EXPECT_EQ(file_status(dir / "pipe").kind, FileKind::special);
}

TEST(FileStatus, PrivateFolderIsClosedToOthersAndNeverALink) {
  const TempDir dir;
  create_folder(dir / "open");
  create_private_folder(dir / "open");
  EXPECT_EQ(fs::status(dir / "open").permissions(), fs::perms::owner_all);

  fs::create_directory_symlink(dir / "open", dir / "planted");
  EXPECT_THROW(create_private_folder(dir / "planted"), Error);
}

}  // namespace
}  // namespace zelvik::platform
