/*
 * The bridge runs here without a web view. Its `post` puts work into a channel that the test
 * empties by hand, so the test's own thread plays the UI thread, and its `send` records each batch
 * as "<window> <batch>". Commands on workers and the task for events still run on real threads,
 * and the tests wait for what they post.
 */
#include "webshell/bridge.h"

#include <future>

#include "base/channel.h"
#include "base/testing/helpers.h"

namespace zelvik::webshell {
namespace {

using testing::ElementsAre;

struct Greeter {
  // Holds the "wait" command on its worker until a test sets it. A promise gives out its future
  // once, so a test can call "wait" only once.
  std::promise<void> released;

  std::string greet(const Caller& caller, std::string_view name, std::optional<std::uint8_t> times) const {
    return fmt::format("{} {} {}", caller.window, name, times.value_or(1));
  }
  void wait() { released.get_future().wait(); }
};

// Fails with an outer text and a cause beneath it, so that the two ways of reporting an error give
// different answers.
void break_down() {
  with_context("外层", [] { fail("原因"); });
}

class BridgeTest : public testing::Test {
 protected:
  BridgeTest() {
    // Has to precede the member functions of `Greeter`, which are bound to this object as they are
    // added.
    table.provide(greeter);
    table.sync("greet", &Greeter::greet, "name", "times");
    table.async("wait", &Greeter::wait);
    table.sync("break", &break_down);
    table.sync("break_loudly", &break_down).with_causes();
    bridge.add_window("main");
    bridge.add_window("other");
  }

  // Every call made through this has the id 7, which is why the expected items repeat it.
  void call(const std::string& command, const std::string& arguments = "{}",
            const std::string& window = "main") {
    bridge.receive(window, "7\n" + command + "\n" + arguments);
  }

  void run_next_posted() { (*posted.receive())(); }

  // The order of these members matters: the bridge uses the table, the channel and the list, so it
  // is built after them and destroyed before them.
  Greeter greeter;
  CommandTable table;
  Channel<std::function<void()>> posted;
  std::vector<std::string> sent;
  Bridge bridge{
      table,
      {.post = [this](auto work) { posted.send(std::move(work)); },
       .send = [this](const auto& window, const auto& batch) { sent.push_back(window + " " + batch); }},
      {"assistant://", "session://closed"}};
};

TEST_F(BridgeTest, EveryCallIsAnsweredOnceWithItsValueOrItsError) {
  const auto rejected = [](const std::string& text) { return R"(main [["reject",7,")" + text + R"("]])"; };
  const std::tuple<std::string, std::string, std::string> cases[] = {
      {"greet", R"({"name":"周","times":3})", R"(main [["resolve",7,"main 周 3",1]])"},
      {"greet", R"({"name":"周","times":null,"more":1})", R"(main [["resolve",7,"main 周 1",2]])"},
      {"Greet", "{}", rejected("Command Greet not found")},
      {"greet", R"({"times":"x"})",
       rejected("invalid args `name` for command `greet`: command greet missing required key name")},
      {"greet", "null",
       rejected("invalid args `name` for command `greet`: command greet missing required key name")},
      {"greet", R"({"name":"","times":256})",
       rejected("invalid args `times` for command `greet`: invalid value: integer `256`, expected u8")},
      {"greet", std::string(1'000'000, '['),
       rejected("invalid args for command `greet`: recursion limit exceeded at line 1 column 129")},
      {"break", "{}", rejected("外层")},
      {"break_loudly", "{}", rejected("外层: 原因")},
  };
  // Only answers that succeed use up a mark, hence 1 and 2 in the first two cases. A null `times`
  // counts as absent and gives 1, the extra key is ignored, and 256 is one more than the
  // parameter's type can hold. The million brackets must end as an ordinary rejection, not exhaust
  // the stack.
  for (const auto& [command, arguments, answer] : cases) {
    call(command, arguments);
    EXPECT_THAT(std::exchange(sent, {}), ElementsAre(answer));
  }
  // The first two lack the line breaks, the third has no number as its id, and the last two have a
  // space with no valid mark after it.
  for (const char* garbage : {"", "7", "x\ngreet\n{}", "7 \ngreet\n{}", "7 x\ngreet\n{}"})
    bridge.receive("main", garbage);
  EXPECT_THAT(sent, testing::IsEmpty());
}

TEST_F(BridgeTest, AnAnswerThatThePageHoldsComesAsSame) {
  const auto greet = [&](const char* head, const char* name, const std::string& window = "main") {
    bridge.receive(window, fmt::format("{}\ngreet\n{{\"name\":\"{}\"}}", head, name));
    return std::exchange(sent, {});
  };
  EXPECT_THAT(greet("1", "周"), ElementsAre(R"(main [["resolve",1,"main 周 1",1]])"));
  EXPECT_THAT(greet("2 1", "周"), ElementsAre(R"(main [["same",2,1]])"));
  // A changed answer, a mark that the page no longer holds, and none at all: the whole answer again.
  EXPECT_THAT(greet("3 1", "吴"), ElementsAre(R"(main [["resolve",3,"main 吴 1",2]])"));
  // The answer equals the one under mark 2, but the page names mark 1, so it cannot be told
  // "same".
  EXPECT_THAT(greet("4 1", "吴"), ElementsAre(R"(main [["resolve",4,"main 吴 1",3]])"));
  EXPECT_THAT(greet("5", "吴"), ElementsAre(R"(main [["resolve",5,"main 吴 1",4]])"));
  // Each window holds its own, and a failure leaves what the page holds as it was.
  EXPECT_THAT(greet("6 4", "吴", "other"), ElementsAre(R"(other [["resolve",6,"other 吴 1",5]])"));
  call("greet", R"({"name":"吴","times":"x"})");
  sent.clear();
  // Mark 5 went to the other window, so this one still holds 4.
  EXPECT_THAT(greet("8 4", "吴"), ElementsAre(R"(main [["same",8,4]])"));
  // The answers of commands on workers are never marked.
  call("wait");
  greeter.released.set_value();
  // The worker queues its answer before it posts, so this flush is sure to find it.
  run_next_posted();
  EXPECT_THAT(sent, ElementsAre(R"(main [["resolve",7,null]])"));
}

TEST_F(BridgeTest, ASlowCommandHoldsUpNoOther) {
  call("wait");
  // Runs on the test's thread and is answered within the call, while "wait" is still blocked on
  // its worker. That is why its rejection comes first below, although it was called second.
  call("break");
  greeter.released.set_value();
  run_next_posted();
  EXPECT_THAT(sent, ElementsAre(R"(main [["reject",7,"外层"]])", R"(main [["resolve",7,null]])"));
}

TEST_F(BridgeTest, EventsCrossInOneBatchToTheWindowsThatListen) {
  call("shell:listen", R"({"event":"a"})");
  call("shell:listen", R"({"event":"b"})", "other");
  sent.clear();

  // Neither event "a" reaches "other", which listens only to "b". The event "b" is queued for it,
  // but its outbox goes when the window is removed.
  bridge.emit("a", 1);
  bridge.emit_to("other", "a", 2);
  bridge.emit("a");
  bridge.emit("b");
  bridge.remove_window("other");
  // The flag stays set until this runs, so all the events above share one wakeup and one batch.
  run_next_posted();
  EXPECT_THAT(std::exchange(sent, {}), ElementsAre(R"(main [["event","a",1],["event","a",null]])"));

  // The flush above cleared the flag, so this event wakes the task anew and gets a batch of its
  // own.
  bridge.emit("a", 3);
  run_next_posted();
  EXPECT_THAT(sent, ElementsAre(R"(main [["event","a",3]])"));
}

TEST_F(BridgeTest, APageSendsNoEventOfTheNativeSide) {
  // The other window listens to all of them, so an event that slipped through would be queued
  // there.
  for (const char* event :
       {"assistant://message", "shell://file-drop", "session://closed", "session://hello"}) {
    call("shell:listen", fmt::format(R"({{"event":"{}"}})", event), "other");
  }
  sent.clear();
  for (const char* event : {"assistant://message", "shell://file-drop", "session://closed"}) {
    call("shell:emit", fmt::format(R"({{"event":"{}","payload":["C:\\x.exe"]}})", event));
    call("shell:emit", fmt::format(R"({{"target":"other","event":"{}","payload":1}})", event));
    EXPECT_THAT(std::exchange(sent, {}),
                ElementsAre(fmt::format(R"(main [["reject",7,"a page may not send the event {}"]])", event),
                            fmt::format(R"(main [["reject",7,"a page may not send the event {}"]])", event)));
  }
  call("shell:emit", R"({"target":"other","event":"session://hello","payload":1})");
  run_next_posted();
  EXPECT_THAT(sent,
              ElementsAre(R"(main [["resolve",7,null,5]])", R"(other [["event","session://hello",1]])"));
}

}  // namespace
}  // namespace zelvik::webshell
