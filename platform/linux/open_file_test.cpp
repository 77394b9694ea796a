#include "platform/open_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include "base/testing/helpers.h"
#include "platform/files.h"

namespace zelvik::platform {
namespace {

struct stat status_of(const fs::path& path) {
  struct stat status {};
  EXPECT_EQ(::stat(path.c_str(), &status), 0);
  return status;
}

TEST(ReplaceContent, KeepsTheModeAndTheOwnerOfTheFile) {
  if (::geteuid() != 0) GTEST_SKIP() << "only the superuser can give a file to somebody else";
  const TempDir dir;
  const fs::path target = dir / "报告.txt", replacement = dir / "报告.new";
  write_file(target, "old");
  ASSERT_EQ(::chown(target.c_str(), 4321, 8765), 0);
  ASSERT_EQ(::chmod(target.c_str(), 02640), 0);
  write_file(replacement, "new");

  replace_content(replacement, target);
  EXPECT_EQ(read_file(target), "new");
  EXPECT_FALSE(path_exists(replacement));
  const struct stat kept = status_of(target);
  EXPECT_EQ(kept.st_uid, 4321u);
  EXPECT_EQ(kept.st_gid, 8765u);
  EXPECT_EQ(kept.st_mode & 07777, 02640u);
}

}  // namespace
}  // namespace zelvik::platform
