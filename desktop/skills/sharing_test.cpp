#include "desktop/skills/sharing.h"

#include "desktop/skills/import.h"
#include "desktop/skills/sync.h"
#include "desktop/skills/testing/fixture.h"

namespace zelvik::skills {
namespace {

using Sharing = SkillsTest;

TEST(ShareCode, IsFoundInWhatWasTypedOrPasted) {
  for (const char* text :
       {"7k2-qmx", "7K2 QMX", "https://a.example/e?c=7k2qmx", "https://a.example/#7K2-QMX"})
    EXPECT_EQ(normalize_share_code(text), "7K2QMX") << text;
  for (const char* text : {"", "7K2QM", "7K2QMX9", "7K2QM0", "7K2QMI", "7K2QMX="})
    EXPECT_EQ(normalize_share_code(text), std::nullopt) << text;
}

TEST_F(Sharing, UploadsOnlyTheMethodAndThePersonAndNotesTheOutcome) {
  add_skill("own", R"({"title": "周报", "name": "小周", "triggers": ["a"], "source_thread": "private"})");
  reply_with({json_reply({{"code", "7K2-QMX"}, {"expires_at", "soon"}})});

  submit_skill(state, "own");
  EXPECT_EQ(server->requests()[0].body,
            R"({"avatar_b64":null,"look":"","name":"小周","skill_md":"old method",)"
            R"("slug":"own","summary":"","title":"周报","triggers":["a"]})");
  write_avatar(folder("own"), grey_png(300, 300));
  issue_share_code(state, "own");
  EXPECT_EQ(decode_png(base64_decode(*text_at(sent(1), "avatar_b64"))).width, 256u);
  const PersonalSkill shared = require_skill(folder("own"));
  EXPECT_EQ(std::tie(shared.submitted, shared.share_code, shared.share_expires),
            std::tuple(true, "7K2-QMX", "soon"));

  revoke_share_code(state, "7k2-qmx", "own");
  EXPECT_EQ(server->requests()[2].target, "/v1/experts/code/7K2QMX/revoke");
  EXPECT_EQ(require_skill(folder("own")).share_code, "");
}

TEST_F(Sharing, RefusalsChangeNothing) {
  add_skill("friends", R"({"origin": "imported", "share_code": "7K2-QMX"})");
  add_skill("sys-1", R"({"origin": "system"})");
  reply_with({{403, R"({"message": "不行"})"}});
  EXPECT_THAT(error_of([&] { submit_skill(state, "friends"); }), StartsWith("这位是从朋友那儿导入的"));
  EXPECT_EQ(error_of([&] { issue_share_code(state, "sys-1"); }), "这本来就是推荐专家");
  EXPECT_EQ(error_of([&] { import_skill(state, "../x"); }), "分享码是 6 位，比如 7K2-QMX");
  EXPECT_EQ(error_of([&] { revoke_share_code(state, "../x", {}); }), "分享码不对");
  EXPECT_THAT(server->requests(), IsEmpty());

  EXPECT_EQ(error_of([&] { issue_share_code(state, "friends"); }), "不行");
  EXPECT_EQ(error_of([&] { revoke_share_code(state, "7K2-QMX", "friends"); }), "不行");
  EXPECT_EQ(require_skill(folder("friends")).share_code, "7K2-QMX");
}

TEST_F(Sharing, ImportsAStrangersSkillIntoAFolderOfOurChoosing) {
  const auto import_as = [&](std::string_view slug,
                             std::string_view instructions = "\n  ---\nname: x\n---\n步骤") {
    const Json meta = {
        {"slug", slug}, {"title", "写周报"}, {"origin", "system"}, {"triggers", {" a ", "", 3, "b"}}};
    reply_with({json_reply({{"skill_md", instructions},
                            {"meta", meta},
                            {"from_user", "amy"},
                            {"avatar_b64", base64_encode(huge_gif())}})});
    return import_skill(state, "7K2-QMX");
  };
  EXPECT_EQ(error_of([&] { import_as("a", "# 标题"); }), "分享的内容不完整，导入不了");
  EXPECT_THAT(folders(), IsEmpty());
  EXPECT_EQ(import_as(std::string(300, 'a')).slug, std::string(64, 'a'));
  EXPECT_EQ(import_as(std::string(300, 'a')).slug, std::string(62, 'a') + "-2");

  const PersonalSkill skill = import_as("../../Weekly Report");
  EXPECT_EQ(std::tie(skill.slug, skill.origin, skill.from_user),
            std::tuple("weekly-report", "imported", "amy"));
  EXPECT_THAT(skill.triggers, ElementsAre("a", "b"));
  EXPECT_EQ(skill.avatar, std::nullopt);
  EXPECT_EQ(file(skill.slug, instructions_file), "---\nname: weekly-report\n---\n步骤\n");
  for (const char* slug : {"", "sys-tools", "personal-notes"})
    EXPECT_THAT(import_as(slug).slug, StartsWith("imported-20"));
}

class Sync : public SkillsTest {
 protected:
  /// Every listed expert has the same detail, but the one with the id "down".
  std::size_t sync(std::string_view experts, const std::string& avatar = "") {
    const Json detail = {{"skill_md", "library method"}, {"avatar_b64", avatar}};
    const Json list = {{"me", "u1"}, {"experts", parse_json(experts)}};
    serve(account::TestHttpServer::Handler{[=](const account::SeenRequest& request) {
      if (request.target == "/v1/experts/down") return TestReply{.status = 404};
      return json_reply(request.target == "/v1/experts" ? list : detail);
    }});
    return sync_experts(state);
  }

  std::size_t downloads() const { return server->requests().size() - 1; }
};

TEST_F(Sync, FollowsTheLibraryAndFetchesOnlyWhatChanged) {
  constexpr char first[] = R"([{"id": "Ab_9-x", "name": "小周", "skill_sha256": "1"}, {"id": "b"},
                               {"id": "../x"}, {"id": 7}, {"id": ""}])";
  const std::string picture = grey_png(8, 8);
  EXPECT_EQ(sync(first, base64_encode(picture)), 2u);
  EXPECT_THAT(folders(), ElementsAre("sys-Ab_9-x", "sys-b"));
  EXPECT_EQ(require_skill(folder("sys-Ab_9-x")).name, "小周");
  EXPECT_EQ(file("sys-b", instructions_file), "---\nname: sys-b\n---\nlibrary method\n");
  EXPECT_EQ(file("sys-Ab_9-x", avatar_file), picture);

  sync(first);
  EXPECT_EQ(downloads(), 0u);

  const std::string long_id(70, 'L');
  const std::string list = fmt::format(R"([{{"id": "{0}"}}, {{"id": "{0}x"}}])", long_id);
  EXPECT_EQ(sync(list), 2u);
  const auto long_names = folders();
  ASSERT_EQ(long_names.size(), 2u);
  for (const std::string& name : long_names) {
    EXPECT_EQ(name.size(), max_skill_name_chars);
    EXPECT_THAT(name, StartsWith("sys-LLL"));
    EXPECT_EQ(require_skill(folder(name)).slug, name);
  }
  sync(list);
  EXPECT_EQ(folders(), long_names);
  EXPECT_EQ(downloads(), 0u);

  add_skill("sys-down", R"({"origin": "system"})");
  EXPECT_EQ(sync(R"([{"id": "down", "meta_sha256": "2"}, {"id": "Ab_9-x", "skill_sha256": "2"}])"), 2u);
  EXPECT_THAT(folders(), ElementsAre("sys-Ab_9-x", "sys-down"));
  EXPECT_EQ(file("sys-Ab_9-x", avatar_file), "(missing)");
  EXPECT_EQ(file("sys-down", instructions_file), "old method");
}

TEST_F(Sync, LeavesTheUsersOwnSkillsAlone) {
  add_skill("sys-own");
  add_skill("sys-unlisted", R"({"origin": "imported"})");
  add_skill("sys-broken", "{");
  add_skill("weekly");
  EXPECT_EQ(sync(R"([{"id": "own", "skill_sha256": "1"}, {"id": "broken"},
                     {"id": "mine", "from_user": "u1", "slug": "weekly"}])"),
            1u);
  EXPECT_THAT(folders(), ElementsAre("sys-broken", "sys-own", "sys-unlisted", "weekly"));
  EXPECT_EQ(file("sys-own", instructions_file), "old method");
  EXPECT_TRUE(require_skill(folder("sys-broken")).is_system());
  EXPECT_THAT(logged.lines(), testing::Contains(StartsWith("experts: own skipped")));
}

TEST_F(Sync, ComesBackForAPictureThatItCouldNotWrite) {
  constexpr char listed[] = R"([{"id": "a", "avatar_sha256": "1"}])";
  const std::string picture = grey_png(8, 8);
  platform::create_folder(folder("sys-a") / avatar_file);
  sync(listed, base64_encode(picture));
  fs::remove(folder("sys-a") / avatar_file);
  sync(listed, base64_encode(picture));
  EXPECT_EQ(file("sys-a", avatar_file), picture);
}

}  // namespace
}  // namespace zelvik::skills
