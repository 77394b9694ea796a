/*
 * Tests that text survives the way between UTF-8 and UTF-16, that malformed text turns into
 * U+FFFD, how error texts end, and that a registry value is read only as the type it was written
 * in. The registry test works in the real HKEY_CURRENT_USER, under a key that it deletes at the
 * end.
 */
#include "platform/windows/win32.h"

#include "base/scope_exit.h"
#include "base/testing/helpers.h"
#include "platform/windows/com.h"
#include "platform/windows/registry.h"

namespace zelvik::platform {
namespace {

TEST(Win32, TextCrossesToUtf16AndBack) {
  // The emoji needs a surrogate pair, and the embedded zero needs a length, or the text would end
  // at "a".
  const std::pair<std::string, std::wstring> cases[] = {
      {"", L""}, {"张三 😀", L"张三 \xD83D\xDE00"}, {{"a\0b", 3}, {L"a\0b", 3}}};
  for (const auto& [text, wide] : cases) {
    EXPECT_EQ(widen(text), wide);
    EXPECT_EQ(narrow(wide), text);
    EXPECT_EQ(path_from_utf8(text).native(), wide);
    EXPECT_EQ(to_utf8(wide), text);
  }
}

TEST(Win32, WhatIsNotACharacterIsReplaced) {
  // 0xFF never occurs in UTF-8, and 0xD83D below is half a pair. The z, being no hex digit, ends
  // the escape.
  EXPECT_EQ(widen("x\xFFz"), L"x\uFFFDz");
  EXPECT_EQ(path_from_utf8("x\xFFz").native(), L"x\uFFFDz");
  EXPECT_EQ(narrow(L"x\xD83Dz"), "x\uFFFDz");
  EXPECT_EQ(to_utf8(L"x\xD83Dz"), "x\uFFFDz");
}

TEST(Win32, AnErrorIsOneLineWithItsCode) {
  EXPECT_THAT(error_text(ERROR_FILE_NOT_FOUND), testing::EndsWith(" (os error 2)"));
  EXPECT_THAT(error_text(ERROR_FILE_NOT_FOUND), testing::Not(testing::HasSubstr("\n")));
  EXPECT_THAT(error_of([] { check_result(E_NOINTERFACE); }), testing::EndsWith(" (0x80004002)"));
}

TEST(UserRegistryValue, ReadsWhatWasWrittenAndOnlyAsItsOwnType) {
  const std::wstring key = LR"(Software\Zelvik test )" + widen(unique_name(1));
  const ScopeExit clean_up{[&] { ::RegDeleteKeyW(HKEY_CURRENT_USER, key.c_str()); }};
  const UserRegistryValue value{key.c_str(), L"value"};
  // Removing a value that is not there must not fail.
  value.remove();

  value.set_text("张三");
  EXPECT_EQ(value.text(), "张三");
  EXPECT_EQ(value.number(), std::nullopt);

  value.set_number(7);
  EXPECT_EQ(value.number(), 7u);
  EXPECT_EQ(value.text(), std::nullopt);

  value.remove();
  EXPECT_EQ(value.number(), std::nullopt);
}

}  // namespace
}  // namespace zelvik::platform
