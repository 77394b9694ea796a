/*
 * Runs AssistantState against a child program that obeys orders sent as lines, such as "say",
 * "variable", "exit 3" and "hang". Its answers come back as events and log lines from other
 * threads, so the tests wait for them with eventually() rather than look once. Both sides of a
 * child's end are covered: the exit that is reported and the stop that is not.
 */
#include "desktop/assistant/agent.h"

#include <future>

#include "desktop/assistant/testing/fixture.h"
#include "desktop/state/event_names.h"

namespace zelvik::assistant {
namespace {

using testing::Contains;
using testing::ElementsAre;
using testing::IsEmpty;

class AgentTest : public AssistantTest {
 protected:
  void start() {
    // The slashes after the address and the blanks around the key are there to be trimmed. The
    // environment test expects them gone.
    configure({.base_url = "https://model.example/v1///", .api_key = " sk-1 "});
    install("codex");
    succeeds([&] { agent.start(); });
  }

  // Waits for at least count messages but answers all that have come, so a surplus line fails the
  // comparison too.
  std::vector<Json> lines(std::size_t count) {
    EXPECT_TRUE(eventually([&] { return events.payloads(event_name::assistant_message).size() >= count; }));
    return events.payloads(event_name::assistant_message);
  }

  std::vector<Json> exits() { return events.payloads(event_name::assistant_exit); }
};

// Each case clears the obstacle before it and so meets the next one: key, address, engine, working
// folder, launch.
TEST_F(AgentTest, NamesTheFirstThingThatKeepsItFromStarting) {
  const auto failure_with = [&](const AssistantConfig& config) {
    configure(config);
    return error_of([&] { agent.start(); });
  };
  EXPECT_EQ(failure_with({.base_url = "nonsense", .api_key = "  "}), "还没有填写 API Key");
  EXPECT_EQ(failure_with({.base_url = "HTTPS://a", .api_key = "k"}), "API 地址必须以 http(s):// 开头");
  EXPECT_EQ(failure_with({.api_key = "k"}), "助手引擎尚未下载");

  // A plain file serves twice: no folder can be created below it, and it cannot be run as a
  // program.
  const fs::path broken = put("engine/" + platform::program_file_name("codex"), "not a program");
  EXPECT_EQ(failure_with({.api_key = "k", .cwd = to_utf8(broken / "below")}),
            fmt::format("无法创建工作目录 {}", broken / "below"));
  EXPECT_EQ(failure_with({.api_key = "k"}), fmt::format("无法启动 {}", broken));
  EXPECT_FALSE(agent.running());
  EXPECT_EQ(error_of([&] { agent.send("{}"); }), "助手未在运行");
}

TEST_F(AgentTest, GivesTheChildItsFolderAndEnvironment) {
  install("node");
  start();
  // Five variables and the folder make the six lines awaited below, in the order of asking.
  for (const std::string name : {"CODEX_HOME", "WYV_API_KEY", "WYV_BASE_URL", "WYV_IMAGE_DIR", "PATH"}) {
    agent.send("variable " + name);
  }
  agent.send("folder");

  const std::string path =
      to_utf8(dir / "engine") + platform::path_list_separator() + *platform::get_env("PATH");
  EXPECT_THAT(lines(6), ElementsAre(to_utf8(dir / "codex"), "sk-1", "https://model.example/v1",
                                    to_utf8(dir / "工作/图片"), path, "工作"));
}

TEST_F(AgentTest, PassesLinesOnAndSurvivesBytesThatAreNotText) {
  start();
  // The orders spell bytes as percent codes. Of the four "say" lines the blank one, %20, is
  // dropped, which leaves three. %FF is no valid text and arrives as U+FFFD, and the colour codes
  // around WARN are removed from the log.
  for (const char* order : {"say   {}", "say %20", "say a%FFb", "complain %FF%1B[33mWARN%1B[0m", "say end"}) {
    agent.send(order);
  }
  EXPECT_THAT(lines(3), ElementsAre("  {}", "a\uFFFDb", "end"));
  EXPECT_TRUE(eventually([&] { return testing::Value(logged.lines(), Contains("codex: \uFFFDWARN")); }));
}

TEST_F(AgentTest, ReportsOneExitForAChildThatEndsByItselfAndNoneForAStoppedOne) {
  start();
  // Stopping twice does no harm, and neither stop leaves an exit event. The only one expected is
  // the 3 of the second child.
  agent.stop_assistant();
  agent.stop_assistant();
  agent.start();
  agent.send("exit 3");

  ASSERT_TRUE(eventually([&] { return !exits().empty(); }));
  EXPECT_THAT(exits(), ElementsAre(3));
  EXPECT_FALSE(agent.running());
  EXPECT_THAT(logged.lines(), Contains("assistant: codex app-server exited (code Some(3))"));
}

TEST_F(AgentTest, StartsOneChildHoweverOftenItIsAsked) {
  configure({.api_key = "k"});
  install("codex");
  // Two threads race to start. The loser waits its turn, finds a child and returns without an
  // error.
  auto other = std::async(std::launch::async, [&] { agent.start(); });
  agent.start();
  other.get();
  EXPECT_THAT(logged.lines(), Contains(testing::HasSubstr("app-server started")).Times(1));
}

TEST_F(AgentTest, AStopFreesASendThatTheChildDoesNotRead) {
  start();
  agent.send("hang");
  // Eight MiB are more than the pipe takes while the child does not read, so the write blocks. The
  // timeout below shows that it does.
  auto sending = std::async(std::launch::async, [&] { agent.send(std::string(8 << 20, 'x')); });
  ASSERT_EQ(sending.wait_for(100ms), std::future_status::timeout);
  agent.stop_assistant();
  // The second message covers a sending thread that had not yet picked up the child when the stop
  // came.
  EXPECT_THAT(error_of([&] { sending.get(); }), testing::AnyOf("写入助手进程失败", "助手未在运行"));
  EXPECT_THAT(exits(), IsEmpty());
}

TEST_F(AgentTest, TidiesUpForTheToolServersAtEachStart) {
  install("node");
  put(browser_server);
  put("program/resources/live/proxy.mjs");
  // Exactly 1 MiB is still kept. One byte more, further down, empties the log.
  const fs::path log = put("live/events.jsonl", std::string(1 << 20, 'x'));
  const fs::path old_frame = put("live/old.jpg");
  fs::last_write_time(old_frame, fs::file_time_type::clock::now() - 100h);

  start();
  EXPECT_TRUE(fs::is_directory(dir / "browser"));
  // Pruning runs in the background and has to be waited for, whereas the log is trimmed before
  // start() returns and is checked directly.
  EXPECT_TRUE(eventually([&] { return !platform::path_exists(old_frame); }));
  EXPECT_EQ(fs::file_size(log), 1u << 20);

  agent.stop_assistant();
  put("live/events.jsonl", std::string((1 << 20) + 1, 'x'));
  agent.start();
  EXPECT_EQ(fs::file_size(log), 0u);
}

}  // namespace
}  // namespace zelvik::assistant
