#include "platform/opener.h"

#include "base/testing/helpers.h"
#include "platform/files.h"
#include "platform/testing/scoped_env.h"

namespace zelvik::platform {
namespace {

// xdg-open's own exit codes: 3 when no program handles the file, 4 when the handler failed.
constexpr std::string_view stand_in_opener = R"(#!/bin/sh
case "$1" in
  *.none) exit 3 ;;
  *.broken) exit 4 ;;
esac
)";

TEST(Opener, AMissingOrFailingOpenerIsReported) {
  const TempDir dir;
  write_file(dir / "xdg-open", stand_in_opener);
  fs::permissions(dir / "xdg-open", fs::perms::owner_exec, fs::perm_options::add);
  const ScopedEnv path{"PATH", to_utf8(dir.path()) + ":" + get_env("PATH").value_or("")};

  EXPECT_NO_THROW(open_path(dir / "a.txt"));
  EXPECT_THROW(open_path(dir / "a.none"), NoOpener);
  EXPECT_EQ(error_of([&] { open_path(dir / "a.broken"); }), "xdg-open ended with code 4");

  const ScopedEnv nowhere{"PATH", to_utf8(dir / "empty")};
  EXPECT_THROW(open_path(dir / "a.txt"), NoOpener);
}

}  // namespace
}  // namespace zelvik::platform
