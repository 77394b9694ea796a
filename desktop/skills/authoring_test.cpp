#include "desktop/skills/avatar.h"
#include "desktop/skills/distill.h"
#include "desktop/skills/model_answer.h"
#include "desktop/skills/model_client.h"
#include "desktop/skills/recast.h"
#include "desktop/skills/testing/fixture.h"

namespace zelvik::skills {
namespace {

TestReply skill_answer(std::string_view instructions, std::string_view meta) {
  return streamed(
      fmt::format("好的\n<skill_md>\n{}\n</skill_md>\n<meta_json>{}</meta_json>", instructions, meta));
}

TestReply picture_reply(const std::string& base64) {
  return json_reply({{"data", Json::array({Json{{"b64_json", base64}}})}});
}

class Authoring : public SkillsTest {
 protected:
  PersonalSkill distill(const std::optional<std::string>& update = {}) {
    return distill_skill(state, events, "提示", " ", "thread-1", update);
  }

  std::string stream(TestReply reply, StreamLimits limits = {60s, 120s}) {
    reply_with({std::move(reply)});
    try {
      return stream_model_text(state.settings.snapshot().assistant, {.limits = limits});
    } catch (const Error& error) {
      return error.what();
    }
  }
};

TEST(StreamedAnswer, CountsCharactersWhereverTheStreamBreaks) {
  StreamedAnswer answer;
  for (const char byte : delta("周报😀") + ": comment\n" + streamed("ab").body)
    answer.scan_stream_chunk({&byte, 1});
  EXPECT_EQ(answer.chars(), 5u);
  EXPECT_EQ(answer.text(), "周报😀ab");
}

TEST_F(Authoring, ReadsEveryKindOfAnswer) {
  const Json whole = parse_json(R"({"output": [{"type": "reasoning"},
    {"type": "message", "content": [{"type": "output_text", "text": "全文"}, {"type": "refusal", "text": "x"}]}]})");
  const std::string half_a_character = delta("周报") + delta("写").substr(0, 29);
  const std::pair<TestReply, std::string> cases[] = {
      {json_reply(whole), "全文"},
      {{.body = delta("草稿") + event({{"type", "response.completed"}, {"response", whole}})}, "全文"},
      {{.body = delta("…</meta_json>")}, "…</meta_json>"},
      {{.body = half_a_character}, "连接中途断了，模型没写完（已经写了 2 字）。再试一次"},
      {{.body = delta("周报") + event({{"type", "error"}, {"message", "太忙"}})}, "模型接口报错：太忙"},
      {{.body = event({{"type", "response.failed"}})}, "模型接口报错：未知错误"},
      {{.body = R"({"error": {"message": "没额度"}})"}, "模型接口报错：没额度"},
      {{.body = "{oops"}, "返回不是合法 JSON"},
      {streamed(" \n"), "模型没有返回内容"},
      {{401, R"({"error": {"message": "bad key"}})"}, "HTTP 401 bad key"},
      {{502, std::string(300, 'x')}, "HTTP 502 " + std::string(200, 'x')}};
  for (const auto& [reply, outcome] : cases) EXPECT_EQ(stream(reply), outcome);
}

TEST_F(Authoring, SaysHowAStreamFailed) {
  const TestReply stalled{.body = delta("周报"), .delivery = Delivery::stalled};
  EXPECT_THAT(stream({.delivery = Delivery::dropped}), StartsWith("连不上模型服务："));
  EXPECT_THAT(stream({.body = delta("周报"), .delivery = Delivery::cut_short}),
              StartsWith("连接中途断了（已经写了 2 字）："));
  EXPECT_EQ(stream({.delivery = Delivery::silent}, {100ms, 60s}),
            "模型服务 0 秒 没有回音，多半是网络不稳，稍后再试");
  EXPECT_EQ(stream(stalled, {2s, 60s}), "模型 2 秒 没有动静（已经写了 2 字），多半是网络不稳，稍后再试");
  EXPECT_EQ(stream(stalled, {60s, 2s}), "写了 2 秒 还没写完（已经写了 2 字），先不等了。稍后再试");
  EXPECT_EQ(duration_text(120s) + duration_text(150s), "2 分钟150 秒");
}

TEST_F(Authoring, DistilsANewSkill) {
  reply_with({skill_answer("# 写周报\n步骤", R"(```json
    {"slug": "Weekly Report!", "name": " 一二三四五六七八九十一二三 ", "summary": "每周\n---\n汇总",
     "triggers": "周报, 总结，汇报、 weekly report"}```)")});
  const PersonalSkill skill = distill();

  EXPECT_EQ(sent(0), parse_json(R"({"model": "configured", "input": "提示", "stream": true, "store": false,
                                    "reasoning": {"effort": "medium"}})"));
  EXPECT_EQ(server->requests()[0].target, "/v1/responses");
  EXPECT_EQ(server->requests()[0].header("authorization"), "Bearer key");
  EXPECT_EQ(std::tie(skill.title, skill.name, skill.source_thread),
            std::tuple("写周报", "一二三四五六七八九十一二", "thread-1"));
  EXPECT_THAT(skill.triggers, ElementsAre("周报", "总结", "汇报", "weekly", "report"));
  EXPECT_THAT(skill.created, testing::AllOf(StartsWith("20"), testing::EndsWith("+00:00")));
  EXPECT_EQ(file("weekly-report", instructions_file),
            "---\nname: weekly-report\ndescription: |\n  何时激活：每周 --- 汇总\n---\n# 写周报\n步骤\n");
  EXPECT_EQ(distill().slug, "weekly-report-2");
}

TEST_F(Authoring, NamesASkillThatTheModelDidNot) {
  reply_with({skill_answer("步骤", "not JSON")});
  const PersonalSkill skill = distill();
  EXPECT_EQ(skill.title, "我的方法");
  EXPECT_THAT(skill.slug, StartsWith("personal-20"));
}

TEST_F(Authoring, LeavesNothingOfAFailedDistillation) {
  EXPECT_EQ(error_of([&] { distill(); }), "还没有填写 API Key");
  reply_with({streamed("<skill_md> </skill_md>"), {.body = delta("<skill_md>步骤</skill_md><meta_")}});
  EXPECT_EQ(error_of([&] { distill(); }), "模型没有按格式交回技能");
  EXPECT_THAT(error_of([&] { distill(); }), StartsWith("连接中途断了，模型没写完"));
  EXPECT_THAT(folders(), IsEmpty());
  EXPECT_THAT(logged.lines(), testing::Contains("distill: thread-1 failed: 模型没有按格式交回技能"));
}

TEST_F(Authoring, UpdatesTheMethodAndKeepsWhatTheModelLeftOut) {
  add_skill("own",
            R"({"title": "周报", "name": "小周", "summary": "旧", "triggers": ["a"], "share_code": "C"})");
  add_skill("sys-1", R"({"origin": "system"})");
  reply_with({skill_answer("---\nname: personal\n---\n新步骤", R"({"name": "别人", "triggers": ["b"]})")});

  const PersonalSkill skill = distill("own");
  EXPECT_EQ(std::tie(skill.title, skill.name, skill.summary, skill.share_code),
            std::tuple("周报", "小周", "旧", "C"));
  EXPECT_THAT(skill.triggers, ElementsAre("b"));
  EXPECT_NE(skill.updated, "");
  EXPECT_EQ(file("own", instructions_file), "---\nname: own\n---\n新步骤\n");

  EXPECT_EQ(error_of([&] { distill(""); }), "名字不对");
  EXPECT_EQ(error_of([&] { distill("gone"); }), "要更新的专家不在了");
  EXPECT_EQ(error_of([&] { distill("sys-1"); }), "推荐专家不能在本机改");
  EXPECT_EQ(file("sys-1", instructions_file), "old method");
}

TEST_F(Authoring, DrawsAnAvatarFromTheRecord) {
  add_skill("own", R"({"title": "周报", "triggers": ["1", "2", "3", "4", "5", "6", "7"]})");
  add_skill("sys-1", R"({"origin": "system"})");
  EXPECT_EQ(error_of([&] { draw_avatar(state, "sys-1"); }), "推荐专家的头像由后台管理");

  reply_with({picture_reply(base64_encode(grey_png(512, 512)))});
  EXPECT_EQ(draw_avatar(state, "own"), folder("own") / avatar_file);
  EXPECT_THAT(
      *text_at(sent(0), "prompt"),
      testing::AllOf(
          StartsWith("「周报」这个场景负责人的头像，这位负责的是：周报（关键词：1、2、3、4、5、6）。"),
          HasSubstr("表情亲切自信。发型和服装要有这个专业的感觉。只用")));

  const std::pair<TestReply, std::string> failures[] = {{{429, "慢点"}, "生成头像失败：HTTP 429 慢点"},
                                                        {{.body = "<html>"}, "生图响应不是 JSON"},
                                                        {{.body = "{}"}, "生图响应里没有图片"},
                                                        {picture_reply("YQ="), "图片数据不是合法的 base64"}};
  for (const auto& [reply, text] : failures) {
    reply_with({reply});
    EXPECT_EQ(error_of([&] { draw_avatar(state, "own"); }), text);
  }
  EXPECT_EQ(decode_png(file("own", avatar_file)).width, 256u);
}

TEST_F(Authoring, RecastsThePersonAndKeepsWhatChangedMeanwhile) {
  add_skill("own", R"({"name": "小周"})");
  serve(account::TestHttpServer::Handler{[&](const account::SeenRequest& request) {
    if (request.target == "/v1/responses") return streamed(R"(好：{"name": " 阿岚 ", "look": "短发"} 完)");
    add_skill("own", R"({"name": "小周", "submitted": true})");
    return picture_reply(base64_encode("picture"));
  }});

  const PersonalSkill skill = recast_skill(state, "own", "提示", " chosen ");
  EXPECT_EQ(std::tie(skill.name, skill.look, skill.submitted), std::tuple("阿岚", "短发", true));
  EXPECT_EQ(text_at(sent(0), "model"), "chosen");
  EXPECT_THAT(*text_at(sent(1), "prompt"),
              testing::AllOf(HasSubstr("名字叫阿岚。"), HasSubstr("外形按这个来：短发。")));
  EXPECT_EQ(file("own", avatar_file), "picture");
  EXPECT_EQ(file("own", instructions_file), "old method");
}

TEST_F(Authoring, AFailedRecastChangesNothing) {
  add_skill("own");
  add_skill("sys-1", R"({"origin": "system"})");
  EXPECT_EQ(error_of([&] { recast_skill(state, "sys-1", "", ""); }), "推荐专家的形象由后台管理");
  for (const char* answer : {"} {", R"({"name": "a"})", R"({"name": 1, "look": "b"})",
                             R"({"name": "一二三四五六七八九十一二三", "look": "b"})"}) {
    reply_with({streamed(answer)});
    EXPECT_EQ(error_of([&] { recast_skill(state, "own", "", ""); }), "模型没有按格式交回新形象，再试一次");
  }
  reply_with({streamed(R"({"name": "a", "look": "b"})"), {500, "down"}});
  EXPECT_EQ(error_of([&] { recast_skill(state, "own", "", ""); }), "生成头像失败：HTTP 500 down");
  EXPECT_EQ(file("own", record_file), "{}");
}

}  // namespace
}  // namespace zelvik::skills
