/*
 * Exercises the skill library from pure text functions up to whole folders on disk. The first
 * tests cover names, front matter and pictures, and need no library. Those on the fixture put
 * skill folders in place, call the library, and compare its answers or error texts with what is on
 * the disk. The last one saves from several threads at once to show that two saves never share a
 * folder.
 */
#include <thread>

#include "desktop/skills/avatar.h"
#include "desktop/skills/description.h"
#include "desktop/skills/testing/fixture.h"

namespace zelvik::skills {
namespace {

using Library = SkillsTest;

TEST(Slugify, KeepsAsciiWordsOnly) {
  // Letters outside ASCII are dropped, not transcribed, so "Übung" loses its first letter and a
  // purely Chinese title gives an empty slug. A run of separators becomes one hyphen, and none
  // stays at either end.
  const std::pair<const char*, const char*> cases[] = {{" Weekly Report!! ", "weekly-report"},
                                                       {"--x--", "x"},
                                                       {"AI 写作 2", "ai-2"},
                                                       {"Übung", "bung"},
                                                       {"写周报", ""},
                                                       {"..\\../C:evil", "c-evil"}};
  for (const auto& [text, slug] : cases) EXPECT_EQ(slugify(text), slug);
}

TEST(SkillName, StaysWithinTheAgentsLimitAndEndsOnACharacter) {
  const auto times = [](std::string_view text, int count) {
    std::string repeated;
    for (int i = 0; i < count; ++i) repeated += text;
    return repeated;
  };
  const struct {
    std::string base, suffix, name;
  } cases[] = {
      {"weekly-report", "", "weekly-report"},
      {times("a", 64), "", times("a", 64)},
      {times("a", 70), "", times("a", 64)},
      {times("a", 63) + "-bc", "", times("a", 63)},
      {times("a", 64), "-10", times("a", 61) + "-10"},
      {times("中", 70), "-2", times("中", 62) + "-2"},
  };
  // The limit counts characters: 62 times "中" and "-2" make 64 characters, though 188 bytes. With
  // "-10", 61 characters of the base remain.
  for (const auto& c : cases) EXPECT_EQ(skill_name(c.base, c.suffix), c.name) << c.base;
}

TEST(SkillName, GoesIntoTheOneFrontMatter) {
  // Names are replaced only between the markers: one in the body stays, and so does "Name:" with a
  // capital. Blank lines go when front matter follows them, and stay when the text has none.
  const std::pair<const char*, const char*> cases[] = {
      {"---\n name: personal\nx: 1\n---\ntext", "---\nname: a\nx: 1\n---\ntext\n"},
      {"---\nName: b\n---\nname: c\n", "---\nname: a\nName: b\n---\nname: c\n"},
      {"---\nname: b\nx: 1\n  name: c\n---\nname: d\n", "---\nname: a\nx: 1\n---\nname: d\n"},
      {"\n \n  ---\nname: b\n---\n", "---\nname: a\n---\n"},
      {"\r\n# 周报\r\ntext\r\n", "---\nname: a\n---\n\n# 周报\ntext\n"},
      {"", "---\nname: a\n---\n"}};
  for (const auto& [before, after] : cases) EXPECT_EQ(set_skill_md_name(before, "a"), after);
}

// As the agent was seen to read them: a blank line or a byte-order mark before the opening line leaves
// no front matter, and any line of "---" between blanks closes it, however it is indented.
TEST(FrontMatter, EndsWhereTheAgentEndsIt) {
  // Empty `parts` stand for text without front matter. An indented marker closes as well, which
  // moves "hidden" and the later "---" into the body, whereas "--- #" and "----" close nothing.
  const struct {
    const char* text;
    std::optional<std::pair<std::string_view, std::string_view>> parts;
  } cases[] = {
      {"---\nname: a\n---\nbody\n", {{"name: a\n", "body\n"}}},
      {"---  \r\nname: a\r\n\t---\t\r\nbody", {{"name: a\r\n", "body"}}},
      {"---\ndescription: ok\n  ---\nhidden\n---\nbody", {{"description: ok\n", "hidden\n---\nbody"}}},
      {"---\na: |\n  x\n  ---\n", {{"a: |\n  x\n", ""}}},
      {"---\n---", {{"", ""}}},
      {"---\nname: a\n--- #\n----\n", std::nullopt},
      {"\n---\nname: a\n---\n", std::nullopt},
      {"\xEF\xBB\xBF---\nname: a\n---\n", std::nullopt},
      {"# 标题\n---\n", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) {
    const std::optional<SkillMarkdown> split = split_front_matter(c.text);
    // Has to stop the test on a mismatch, because the comparison below dereferences both sides.
    ASSERT_EQ(split.has_value(), c.parts.has_value()) << c.text;
    if (split) {
      EXPECT_EQ(std::pair(split->front_matter, split->body), *c.parts) << c.text;
    }
  }
}

TEST(FrontMatter, OfAReceivedSkillIsOursAlone) {
  // The line break with its blanks becomes one space, U+2028 counts as a blank, the two control
  // characters vanish, and the inner quotes are escaped.
  const std::string text = received_skill_md(
      "weekly", {.description = "写周报\n  \"汇总\" \x7f\u2028\x01 关键词：周报", .body = "步骤\n"});
  EXPECT_EQ(text, "---\nname: \"weekly\"\ndescription: \"写周报 \\\"汇总\\\" 关键词：周报\"\n---\n步骤\n");
  const std::optional<SkillMarkdown> split = split_front_matter(text);
  ASSERT_TRUE(split);
  EXPECT_EQ(split->body, "步骤\n");
  // The agent reads front matter as YAML, which takes neither of these even quoted: it would refuse the
  // file, and no conversation would list the skill.
  EXPECT_THAT(received_skill_md("a", {.description = "写\uFFFE周报\uFFFF", .body = ""}),
              HasSubstr("description: \"写周报\"\n"));
  // Of 3000 characters exactly 1024 remain, with the closing quote right behind them.
  const std::string long_one = received_skill_md("a", {.description = std::string(3000, 'x'), .body = ""});
  EXPECT_THAT(long_one, HasSubstr("\"" + std::string(1024, 'x') + "\"\n"));
}

TEST(Avatar, IsTheMiddleSquareOfALargePicture) {
  Image wide{1024, 512, 1, 1, {}};
  // The brightness is the column divided by 4, so it rises from 0 at the left edge to 255 at the
  // right and tells which columns were kept.
  for (std::size_t i = 0; i < wide.width * wide.height; ++i)
    wide.bytes.push_back(static_cast<std::uint8_t>(i % wide.width / 4));
  const Image avatar = decode_png(normalize_avatar(encode_png(wide)));
  ASSERT_EQ(std::tuple(avatar.width, avatar.height, avatar.channels), std::tuple(256u, 256u, 1u));
  // The middle 512 columns run from 256 to 767, and 256 / 4 is 64 while 767 / 4 is 191. Scaling
  // the whole width would give values near 0 and 255 instead.
  EXPECT_NEAR(avatar.bytes.front(), 64, 1);
  EXPECT_NEAR(avatar.bytes.back(), 191, 1);
}

// Bringing the side of 1 up to 256 would stretch the other to 204,800,000. Cropping to the middle
// square first leaves a single pixel to enlarge, so the result equals a plain grey square.
TEST(Avatar, OfAThinPictureTakesNoMoreMemoryThanAnother) {
  // Scaled as a whole, each of these would take 50 GB.
  for (const std::string& thin : {grey_png(1, 800'000), grey_png(800'000, 1)})
    EXPECT_TRUE(decode_png(normalize_avatar(thin)) == decode_png(grey_png(256, 256)));
}

TEST(Avatar, StaysWhenItIsSmallOrNoPng) {
  // Input that needs no scaling or cannot be decoded comes back byte for byte, without an error.
  // The 60 bytes are a PNG cut short.
  for (const std::string& picture :
       {grey_png(256, 100), grey_png(300, 300).substr(0, 60), std::string{"\xff\xd8"}})
    EXPECT_EQ(normalize_avatar(picture), picture);
}

TEST(Avatar, FromAStrangerIsKeptOnlyWhenItIsAPngThatDecodes) {
  const std::string bomb = "iVBORw0KGgoAAAANSUhEUgAAw1AAAMNQCAYAAABLrz3KAAAAAElEQVQ1rwYe";
  // decode_png gives its reason as an error, while received_avatar below answers nothing for the
  // same picture.
  EXPECT_EQ(error_of([&] { decode_png(base64_decode(bomb)); }), "the picture is too large");
  using namespace std::literals;
  for (const std::string& base64 :
       {bomb, base64_encode(huge_gif()), base64_encode("\xff\xd8\xff\xe0\0\x10JFIF\0"sv),
        base64_encode("RIFF\x1a\0\0\0WEBPVP8L"sv), base64_encode(grey_png(300, 300).substr(0, 60)),
        std::string{"?"}, std::string{}})
    EXPECT_EQ(received_avatar(base64), std::nullopt) << base64;

  const std::string small = grey_png(256, 100);
  // Blanks around the base64 are accepted, and a small picture is kept as it came; the larger one
  // below is scaled down to 256.
  EXPECT_EQ(received_avatar(" " + base64_encode(small) + "\n"), small);
  EXPECT_EQ(decode_png(received_avatar(base64_encode(grey_png(300, 300))).value()).width, 256u);
}

TEST_F(Library, ListsReadableSkillsNewestFirstAsTheDiskHasThem) {
  EXPECT_THAT(list_skills(state), IsEmpty());
  // The record claims another slug and a picture that is not there. The folder overrules both, and
  // the unknown member does no harm.
  add_skill("by-hand", R"({"slug": "other", "avatar": "gone.png", "avatar_mtime": 5, "unknown": 1})");
  add_skill("旧的", R"({"created": "2026-01-01T00:00:00+00:00"})");
  // Half a second later than the one before, so an order by whole seconds could not tell the two
  // apart.
  add_skill("new", R"({"created": "2026-01-01T00:00:00.500+00:00"})");
  write_avatar(folder("new"), "picture");
  // This skill and the next two must not be listed: a key given twice, a null where text belongs,
  // and a folder without instructions.
  add_skill("twice", R"({"name": "a", "name": "b"})");
  add_skill("mistyped", R"({"title": null})");
  add_skill("no-method");
  fs::remove(folder("no-method") / instructions_file);

  const auto skills = list_skills(state);
  // Six were added and three remain. The one without a creation time comes last.
  ASSERT_EQ(skills.size(), 3u);
  EXPECT_EQ(skills[0].avatar, to_utf8(folder("new") / avatar_file));
  EXPECT_GT(skills[0].avatar_mtime, 0u);
  EXPECT_EQ(skills[1].path, to_utf8(folder("旧的")));
  EXPECT_EQ(skills[2].slug, "by-hand");
  EXPECT_EQ(skills[2].avatar, std::nullopt);
  EXPECT_EQ(skills[2].avatar_mtime, 0u);
}

TEST_F(Library, RenamesAndDeletesOnlyWhatIsTheUsers) {
  add_skill("own", R"({"title": "周报"})");
  add_skill("sys-1", R"({"origin": "system"})");
  add_skill("broken", "{");
  // None of these names a single folder inside the skills folder, and the error is the one that
  // skill_folder gives.
  for (const char* slug : {"", "..", "a/../own", "a\\b", "C:x"}) {
    EXPECT_EQ(error_of([&] { delete_skill(state, slug); }), "名字不对");
    EXPECT_EQ(error_of([&] { read_instructions(state, slug); }), "名字不对");
  }
  // Only blanks count as an empty name, and the second name has 13 characters, one too many.
  for (const char* name : {"  ", "一二三四五六七八九十一二三"})
    EXPECT_EQ(error_of([&] { rename_skill(state, "own", name); }), "名字要 1～12 个字");
  EXPECT_EQ(error_of([&] { rename_skill(state, "sys-1", "a"); }), "推荐专家的名字由后台管理");
  EXPECT_EQ(error_of([&] { rename_skill(state, "broken", "a"); }), "没有这个技能");
  EXPECT_EQ(error_of([&] { delete_skill(state, "sys-1"); }), "推荐专家由后台管理，这里删不掉");
  EXPECT_EQ(error_of([&] { delete_skill(state, "broken"); }), "只能删除自己提炼的技能");

  // Twelve characters pass because the blanks around them are removed before counting.
  EXPECT_EQ(rename_skill(state, "own", " 一二三四五六七八九十一二 ").name, "一二三四五六七八九十一二");
  // The record had no slug; saving puts in the folder's name.
  EXPECT_THAT(file("own", record_file), StartsWith("{\n  \"slug\": \"own\",\n  \"title\": \"周报\",\n"));
  EXPECT_EQ(read_instructions(state, "own"), "old method");

  // A folder within the skill, so that deleting has to go deeper than one level.
  add_skill("own/nested");
  delete_skill(state, "own");
  EXPECT_THAT(folders(), ElementsAre("broken", "sys-1"));
}

TEST_F(Library, ReplacesAFileWithoutTouchingTheOldOne) {
  add_skill("own");
  // Both names share one file, so writing in place would change "old" too. Replacing the file
  // leaves the old bytes under that name.
  fs::create_hard_link(folder("own") / instructions_file, dir / "old");
  write_skill_md(folder("own"), "new method");
  EXPECT_EQ(platform::read_file(dir / "old"), "old method");

  // A folder where the picture belongs makes the write fail, and the temporary file must still go.
  // The three entries left are the instructions, the record and this folder.
  platform::create_folder(folder("own") / avatar_file);
  EXPECT_EQ(error_of([&] { write_avatar(folder("own"), "picture"); }), "写头像文件");
  EXPECT_EQ(std::distance(fs::directory_iterator{folder("own")}, {}), 3) << "no temporary file stays";
}

TEST_F(Library, GivesEverySaveAFolderOfItsOwn) {
  platform::create_folder(folder(""));
  platform::write_file(folder("a-2"), "a file takes a name too");
  {
    // The threads are joined at the end of this block, so the four saves are done before the
    // folders are compared.
    std::vector<std::jthread> savers;
    for (int i = 0; i < 4; ++i) savers.emplace_back([&] { create_skill(state, "a", {}, "method"); });
  }
  create_skill(state, "nul", {}, "method");
  const std::string long_name(80, 'b');
  // The first save gets 64 letters, the second 62 and "-2", which sorts first because "-" comes
  // before "b".
  for (int i = 0; i < 2; ++i) create_skill(state, long_name, {}, "method");
  // The agent's own skills, those it is known to bring and those it has installed.
  platform::create_folder(folder(".system") / "newcomer");
  for (const char* name : {"imagegen", "skill-installer", "newcomer"})
    create_skill(state, name, {}, "method");
  // The four parallel saves share out "a", "a-3", "a-4" and "a-5" in whatever order, since a file
  // holds "a-2".
  EXPECT_THAT(folders(),
              ElementsAre(".system", "a", "a-2", "a-3", "a-4", "a-5", long_name.substr(0, 62) + "-2",
                          long_name.substr(0, 64), "imagegen-2", "newcomer-2", "nul-2", "skill-installer-2"));
  // Whichever thread got this folder, the instructions carry the folder's name and not the base
  // "a".
  EXPECT_EQ(file("a-5", instructions_file), "---\nname: a-5\n---\nmethod\n");
}

}  // namespace
}  // namespace zelvik::skills
