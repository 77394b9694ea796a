#include "base/text.h"

#include "base/testing/helpers.h"

namespace zelvik {
namespace {

using testing::ElementsAre;

TEST(Text, WorksInCharactersAndKnowsUnicodeWhiteSpace) {
  EXPECT_EQ(trim("\u3000\t周 报\u00A0\r\n"), "周 报");
  EXPECT_EQ(trim(" \xA0"), "\xA0") << "a stray byte is not a space";
  EXPECT_EQ(trim_end("///", "/"), "");
  EXPECT_EQ(first_chars("a😀周报", 3), "a😀周");
  EXPECT_EQ(char_count("a😀周"), 3u);
  EXPECT_EQ(to_lower("ÄB周"), "äb周");
  EXPECT_THAT(split_words(" a\u3000b  周 "), ElementsAre("a", "b", "周"));
  EXPECT_THAT(split_lines("a\r\n\nb\n"), ElementsAre("a", "", "b"));
}

TEST(Text, BytesThatAreNoCharactersAreReplaced) {
  for (const std::string_view bad : {"\xFF", "\xE5\x91", "\xC0\x80", "\xED\xA0\x80"}) {
    EXPECT_FALSE(is_utf8(bad));
    EXPECT_THAT(to_utf8_lossy(fmt::format("周{}a", bad)),
                testing::AllOf(testing::StartsWith("周\uFFFD"), testing::EndsWith("\uFFFDa")));
  }
}

}  // namespace
}  // namespace zelvik
