#include "desktop/assistant/configure.h"

#include "base/text.h"
#include "desktop/assistant/testing/fixture.h"
#include "desktop/state/event_names.h"

namespace zelvik::assistant {
namespace {

using testing::ElementsAre;
using testing::StartsWith;

class ConfigureTest : public AssistantTest {
 protected:
  AssistantConfig stored() { return state.settings.snapshot().assistant; }
  AssistantStatus status() { return assistant_status(state, places, agent); }
  void sync(std::string_view document) { state.profile.set(CachedProfile{.document = parse_json(document)}); }
};

TEST_F(ConfigureTest, TheAccountsKeyNeverFollowsTheUserToAnotherHost) {
  const struct {
    bool managed;
    const char *address, *key, *stored_key;
    bool still_managed;
  } cases[] = {
      {true, " https://a/v1/ ", " ", "old", true},
      {true, "https://b/v1", "", "", false},
      {true, "https://b/v1", " new ", "new", false},
      {false, "https://b/v1", "", "old", false},
  };
  for (const auto& c : cases) {
    configure({.base_url = "https://a/v1", .api_key = "old", .managed = c.managed});
    assistant_set_config(state, agent, {.base_url = c.address, .api_key = c.key, .managed = true});
    EXPECT_EQ(stored().api_key, c.stored_key) << c.address;
    EXPECT_EQ(stored().managed, c.still_managed);
    EXPECT_EQ(stored().opt_out, !c.still_managed);
  }
}

TEST_F(ConfigureTest, AsksForARestartOnlyWhenARunningAgentsFolderChanges) {
  const std::string folder = to_utf8(dir / "一");
  EXPECT_FALSE(
      assistant_set_config(state, agent, {.api_key = "k", .cwd = folder, .projects = {" a ", " ", "b"}}));
  EXPECT_THAT(stored().projects, ElementsAre("a", "b"));
  install("codex");
  agent.start();
  EXPECT_FALSE(assistant_set_config(state, agent, {.model = "other", .cwd = folder + " "}));
  EXPECT_TRUE(assistant_set_config(state, agent, {.cwd = ""}));
}

TEST_F(ConfigureTest, SwitchesToTheAccountsServiceOrSaysWhyNot) {
  const auto use_managed = [&] { assistant_use_managed(state, events); };
  configure({.api_key = "own", .opt_out = true});
  EXPECT_EQ(error_of(use_managed), "还没有同步到配置，先点「立即同步」");
  for (const char* document :
       {"[]", "{}", R"({"assistant":1})", R"({"assistant":{"base_url":"https://a"}})"}) {
    sync(document);
    EXPECT_EQ(error_of(use_managed), "服务端还没有开通助手服务，请联系管理员") << document;
  }

  sync(R"({"assistant":{"base_url":"https://a","api_key":"theirs"}})");
  platform::create_folder(dir / "settings.tmp");
  EXPECT_THAT(error_of(use_managed), StartsWith("write "));
  EXPECT_EQ(stored().api_key, "own");

  fs::remove(dir / "settings.tmp");
  use_managed();
  EXPECT_EQ(stored().api_key, "theirs");
  EXPECT_TRUE(status().managed && status().managed_available && status().has_key);
  EXPECT_FALSE(contains(compact(encode(status())), "theirs"));
  EXPECT_EQ(events.payloads(event_name::assistant_config).size(), 1u);
}

TEST_F(ConfigureTest, TheStatusGivesTheEngineVersionOrWhyThereIsNone) {
  EXPECT_EQ(status().binary_version, std::nullopt);
  EXPECT_EQ(status().binary_error, std::nullopt);
  install("codex");
  put("engine/version.txt", "say codex-cli 1.2.3");
  EXPECT_EQ(status().binary_version, "1.2.3");
  put("engine/version.txt", "say %20");
  EXPECT_EQ(status().binary_version, "");
  put("engine/version.txt", "exit 1");
  EXPECT_EQ(status().binary_error, "codex --version 失败");
  put("program/" + platform::program_file_name("codex"), "one beside the program comes first");
  EXPECT_EQ(status().binary_error, "无法运行 codex");
}

TEST_F(ConfigureTest, TheInstructionsFollowWhatTheUserAllows) {
  const struct {
    ComputerConfig computer;
    std::size_t lines;
    const char* last;
  } cases[] = {
      {{.enabled = false}, 3, "用浏览器时"},
      {{.full_tools = false, .pointer = false, .real_browser = false}, 8, "3. 上面都做不了"},
      {{}, 12, "4. 上面都做不了"},
  };
  for (const auto& c : cases) {
    const std::string text = assistant_set_computer(state, places, agent, c.computer).instructions;
    EXPECT_EQ(split(text, '\n').size(), c.lines);
    EXPECT_TRUE(split(text, '\n').back().starts_with(c.last)) << text;
  }
}

}  // namespace
}  // namespace zelvik::assistant
