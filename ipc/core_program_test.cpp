#include "ipc/core_program.h"

#include <gtest/gtest.h>

namespace zelvik::ipc {
namespace {

TEST(CoreProgram, ItsOutputIsReadWhateverItHolds) {
  EXPECT_EQ(core_version_in("sing-box version 1.13.2 beta\r\nEnvironment: go"), "1.13.2");
  EXPECT_EQ(core_version_in("short\nsing-box version 1.13.2"), std::nullopt);
  EXPECT_EQ(last_words("1\n2\n 3\n \n4\xff\r\n5\n\n"), "2\n 3\n4\uFFFD\n5");
  EXPECT_EQ(last_words("\x1b[31mFATAL\x1b[0m[0000]"), "FATAL[0000]");
}

}  // namespace
}  // namespace zelvik::ipc
