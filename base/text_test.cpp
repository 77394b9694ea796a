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

// What another user sends is shown and then read by the agent: nothing may be read that is not seen.
TEST(Text, HiddenTextIsDroppedAndWhatScriptsAndEmojiNeedIsKept) {
  struct Case {
    const char* given;
    const char* shown;
  };
  const Case cases[] = {
      // Each of these draws nothing; many of them spell bytes.
      {"a\u2060b\u2062c\u2064d\uFEFFe\u00ADf\u200Eg\u200Fh\u061Ci\u3164j\u200Bk", "abcdefghijk"},
      {"运行\uFE00\uFE01\uFE0E\U000E0100\U000E01EF一下", "运行一下"},
      {"周报\U000E0041\U000E0042\U000E007F\u202Ecba\u202C\u2066x\u2069\uFFF9注\uFFFA释\uFFFB",
       "周报cbax注释"},
      // Joiners and the emoji form where an emoji or a script is drawn with them, once.
      {"👨\u200D👩\u200D👧 🏃\U0001F3FD\u200D\u2640\uFE0F 🏳\uFE0F\u200D🌈",
       "👨\u200D👩\u200D👧 🏃\U0001F3FD\u200D\u2640\uFE0F 🏳\uFE0F\u200D🌈"},
      {"\u2764\uFE0F\uFE0F 1\uFE0F\u20E3 #\uFE0F\u20E3 1\uFE0F 周\uFE0F",
       "\u2764\uFE0F 1\uFE0F\u20E3 #\uFE0F\u20E3 1 周"},
      {"👩\u200D🦰 \u2764\uFE0F\u200D🔥 \u00A9\uFE0F 🇨🇳 ✌\U0001F3FD",
       "👩\u200D🦰 \u2764\uFE0F\u200D🔥 \u00A9\uFE0F 🇨🇳 ✌\U0001F3FD"},
      {"می\u200Cخواهم क्\u200Dष क\u200D\u200D\u200Dख", "می\u200Cخواهم क्\u200Dष क\u200Dख"},
      {"a\u200Db 周\u200D报 \u200D周 👍\u200D", "ab 周报 周 👍"},
      {"\u182A\u180B\u180C \u180B", "\u182A\u180B "},
      // What a person sees stays, spaces of every kind among it.
      {"周\u00A0报\u3000漢字 ½ ①", "周\u00A0报\u3000漢字 ½ ①"},
  };
  for (const auto& [given, shown] : cases) EXPECT_EQ(without_hidden_text(given), shown) << given;
}

}  // namespace
}  // namespace zelvik
