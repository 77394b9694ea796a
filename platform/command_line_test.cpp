/*
 * Checks the quoting rules on single arguments, then the whole line with its program, and the
 * refusal of a NUL.
 */
#include "platform/command_line.h"

#include "base/testing/helpers.h"

namespace zelvik::platform {
namespace {

TEST(WindowsCommandLine, QuotesWhatWouldOtherwiseBeSplitOrLost) {
  // The second case ends in a backslash but has no space, so it stays bare. The fifth has both,
  // and its last backslash is doubled to keep the closing quote from being escaped.
  const std::pair<std::string, std::string> cases[] = {
      {"--minimized", "--minimized"},
      {R"(C:\dir\)", R"(C:\dir\)"},
      {"", R"("")"},
      {"a\tb", "\"a\tb\""},
      {R"(C:\我的 文件\)", R"("C:\我的 文件\\")"},
      {R"(say "hi")", R"("say \"hi\"")"},
      {R"(a\" --evil)", R"("a\\\" --evil")"},
  };
  for (const auto& [argument, quoted] : cases) EXPECT_EQ(windows_arguments({argument}), quoted);
}

TEST(WindowsCommandLine, AlwaysQuotesTheProgram) {
  EXPECT_EQ(windows_command_line("app.exe", {}), R"("app.exe")");
  EXPECT_EQ(windows_command_line("app.exe", {"--session", "a b"}), R"("app.exe" --session "a b")");
}

TEST(WindowsCommandLine, RefusesAnArgumentThatWouldCutTheLineShort) {
  // The explicit length 3 keeps the NUL and the "b" in the string.
  EXPECT_THROW(windows_arguments({std::string{"a\0b", 3}}), Error);
}

}  // namespace
}  // namespace zelvik::platform
