/*
 * Pins down how the core's output is read: which text yields a version, which versions count as
 * supported, and how a failure's last lines are cleaned for display.
 */
#include "ipc/core_program.h"

#include <gtest/gtest.h>

namespace zelvik::ipc {
namespace {

TEST(CoreProgram, ItsOutputIsReadWhateverItHolds) {
  EXPECT_EQ(core_version_in("sing-box version 1.13.2 beta\r\nEnvironment: go"), "1.13.2");
  EXPECT_EQ(core_version_in("short\nsing-box version 1.13.2"), std::nullopt);
  // Of the five non-blank lines the last four stay, so "1" goes. The indent of " 3" survives, the
  // carriage return is dropped, and the invalid byte 0xFF becomes U+FFFD.
  EXPECT_EQ(last_words("1\n2\n 3\n \n4\xff\r\n5\n\n"), "2\n 3\n4\uFFFD\n5");
  EXPECT_EQ(last_words("\x1b[31mFATAL\x1b[0m[0000]"), "FATAL[0000]");
}

TEST(CoreProgram, OnlyTheLinesThatTheProfilesAreWrittenForAreSupported) {
  // "1.120.0" and "11.12.0" would pass a plain prefix or substring search for "1.12".
  const std::pair<const char*, bool> versions[] = {
      {"1.12.0", true},    {"1.13.2", true},  {"1.12.0-beta.3", true}, {"1.13", true},
      {"1.13+gabc", true}, {"1.10.0", false}, {"1.11.15", false},      {"1.14.0-alpha.2", false},
      {"1.120.0", false},  {"1.1", false},    {"11.12.0", false},      {"", false},
  };
  for (const auto& [version, supported] : versions)
    EXPECT_EQ(is_supported_core_version(version), supported) << version;
  EXPECT_EQ(core_named("1.13.2"), "sing-box 1.13.2");
  EXPECT_EQ(core_named("1.10.0"), "sing-box 1.10.0，本程序只支持 1.12 和 1.13");
  EXPECT_EQ(core_named(std::nullopt), "sing-box，版本未知");
}

}  // namespace
}  // namespace zelvik::ipc
