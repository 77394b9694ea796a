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

TEST(Text, KnowsTheAlphabeticAndNumericProperties) {
  struct Case {
    char32_t character;
    bool alphabetic;
    bool numeric;
  };
  const Case cases[] = {
      {U'a', true, false},    {U'周', true, false},     {U'क', true, false},
      {0x093F, true, false},                          // Devanagari vowel sign I, a spacing mark
      {0x0941, true, false},                          // Devanagari vowel sign U, a non-spacing mark
      {0x094D, false, false},                         // Devanagari virama
      {0x0E34, true, false},                          // Thai sara I
      {0x0E48, false, false},                         // Thai tone mark mai ek
      {0x0345, true, false},  {0x24B6, true, false},  // Ⓐ, a symbol
      {0x1F170, true, false}, {0x1F189, true, false},   {0x1F18A, false, false},
      {0x0301, false, false}, {U'Ⅻ', true, true},       {U'7', false, true},
      {U'٣', false, true},    {U'½', false, true},      {U'-', false, false},
      {U'%', false, false},   {0x10FFFF, false, false},
  };
  for (const auto& [character, alphabetic, numeric] : cases) {
    EXPECT_EQ(is_alphabetic(character), alphabetic) << std::hex << static_cast<std::uint32_t>(character);
    EXPECT_EQ(is_numeric(character), numeric) << std::hex << static_cast<std::uint32_t>(character);
  }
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
