/*
 * Runs session_argument over whole argument lists, each with the id it must yield.
 */
#include "desktop/shell/session_id.h"

#include <gtest/gtest.h>

namespace zelvik::shell {
namespace {

// In the third case "../a" is invalid, and the sound "--session=abc" after it must not be used
// instead. The 64 and 65 letters mark the longest id.
TEST(SessionArgument, TheFirstOneDecides) {
  const std::pair<std::vector<std::string>, std::optional<std::string>> cases[] = {
      {{"--minimized", "--session", "a_b-1"}, "a_b-1"},
      {{"--sessions", "--session=abc", "--session=def"}, "abc"},
      {{"--session", "../a", "--session=abc"}, std::nullopt},
      {{"--session=" + std::string(64, 'a')}, std::string(64, 'a')},
      {{"--session=" + std::string(65, 'a')}, std::nullopt},
      {{"--session="}, std::nullopt},
      {{"--session"}, std::nullopt},
  };
  for (const auto& [arguments, id] : cases) EXPECT_EQ(session_argument(arguments), id) << arguments.back();
}

}  // namespace
}  // namespace zelvik::shell
