#include "platform/files.h"

#include "base/testing/helpers.h"

namespace zelvik::platform {
namespace {

TEST(WriteAtomic, ReplacesTheFileWholeAndLeavesNoTemporaryOne) {
  const TempDir dir;
  const fs::path path = dir / "配置.meta.json";
  for (const std::string& bytes : {std::string(200'000, 'x'), std::string{"a\r\n\0b", 5}, std::string{}}) {
    write_atomic(path, bytes);
    EXPECT_EQ(read_file(path), bytes);
  }
  EXPECT_FALSE(path_exists(dir / "配置.meta.tmp"));
}

TEST(WriteAtomic, AFailureNamesItsStepAndKeepsTheOldContent) {
  const TempDir dir;
  write_atomic(dir / "a.json", "old");
  create_folder(dir / "a.tmp");
  EXPECT_EQ(error_of([&] { write_atomic(dir / "a.json", "new"); }), fmt::format("write {}", dir / "a.tmp"));
  EXPECT_EQ(read_file(dir / "a.json"), "old");

  create_folder(dir / "b.json/inside");
  EXPECT_EQ(error_of([&] { write_atomic(dir / "b.json", "new"); }),
            fmt::format("rename to {}", dir / "b.json"));
}

}  // namespace
}  // namespace zelvik::platform
