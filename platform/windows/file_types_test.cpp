#include "platform/file_types.h"

#include <gtest/gtest.h>

#include "platform/windows/testing/wine.h"

namespace zelvik::platform {
namespace {

TEST(FileTypes, WindowsIsAskedAboutAKindOfFile) {
  for (const char* extension : {"txt", "png", ""})
    EXPECT_FALSE(system_calls_dangerous(extension)) << extension;
  // Wine's answer is false for every type: it only logs the name that it was asked about.
  if (runs_under_wine()) GTEST_SKIP() << "Wine does not judge types";
  for (const char* extension : {"exe", "EXE", "bat", "scr"})
    EXPECT_TRUE(system_calls_dangerous(extension)) << extension;
}

}  // namespace
}  // namespace zelvik::platform
