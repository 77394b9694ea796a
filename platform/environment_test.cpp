/*
 * Checks how a leading "~/" is expanded, with the real variables put back at the end.
 */
#include "platform/environment.h"

#include "base/scope_exit.h"
#include "base/testing/helpers.h"

namespace zelvik::platform {
namespace {

TEST(ExpandHome, StaysUnderTheHomeFolderWhateverFollowsTheTilde) {
  // The old values are captured here, before the first change, and an unset variable is restored
  // as unset.
  const ScopeExit restore{[home = get_env("HOME"), profile = get_env("USERPROFILE")] {
    set_env("HOME", home);
    set_env("USERPROFILE", profile);
  }};
  // Without HOME, USERPROFILE is used, and its trailing slash must not be doubled.
  set_env("HOME", std::nullopt);
  set_env("USERPROFILE", "/users/周/");

  const std::pair<const char*, const char*> cases[] = {
      {"~/a/b.txt", "/users/周/a/b.txt"},
      {"~//etc/passwd", "/users/周/etc/passwd"},
      {"~///host/share", "/users/周/host/share"},
      {"~/\\\\host", "/users/周/host"},
      {"~/C:/Windows", "/users/周/C:/Windows"},
      {"~", "~"},
      {"~zhou/a", "~zhou/a"},
  };
  for (const auto& [text, path] : cases) EXPECT_EQ(expand_home(text), path_from_utf8(path)) << text;

  // Both variables are set now, and HOME wins.
  set_env("HOME", "/first");
  EXPECT_EQ(expand_home("~/a"), "/first/a");
}

}  // namespace
}  // namespace zelvik::platform
