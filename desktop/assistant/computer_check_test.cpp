#include "desktop/assistant/computer_check.h"

#include "base/text.h"
#include "desktop/assistant/testing/fixture.h"
#include "platform/process.h"

namespace zelvik::assistant {
namespace {

constexpr char no_answer[] = "桌面操控组件没有在 25 秒内回应";

class ComputerCheckTest : public AssistantTest {
 protected:
  /// The report as JSON, or the failure, when the server obeys these orders.
  std::string outcome(std::string_view orders, Duration limit = 1min) {
    put(desktop_server, orders);
    std::string report;
    const std::string error = error_of([&] { report = compact(check_computer_use(places, limit)); });
    return report.empty() ? error : report;
  }
};

TEST_F(ComputerCheckTest, SaysWhatIsMissing) {
  if (!places.find_node()) {
    EXPECT_EQ(error_of([&] { assistant_check_computer_use(places); }), "Node.js 还没安装");
  }
  put("engine/" + platform::program_file_name("node"), "not a program");
  EXPECT_EQ(error_of([&] { assistant_check_computer_use(places); }), "桌面操控组件缺失");
  EXPECT_EQ(outcome(""), "启动桌面操控组件失败");
}

TEST_F(ComputerCheckTest, PicksTheDoctorsAnswerOutOfTheOutput) {
  install("node");
  const std::pair<const char*, const char*> cases[] = {
      {R"({"id":2,"result":{"content":[{"text":"{\"ok\":"},{"data":"x"},{"text":"true}"}]}})",
       R"({"ok":true})"},
      {R"({"id":2,"result":{"content":[{"text":"no display"}],"isError":true}})", R"("no display")"},
      {R"({"id":2,"result":{}})", R"("")"},
      {R"({"id":2,"error":{"message":"no","code":-32601}})", R"({"code":-32601,"message":"no"})"},
      {R"({"id":"2","result":{}})", no_answer},
  };
  for (const auto& [answer, expected] : cases) {
    EXPECT_EQ(outcome(fmt::format("say banner\ncomplain noise\nsay {{\"id\":1}}\nsay {}", answer)), expected);
  }
}

TEST_F(ComputerCheckTest, SendsThreeMessagesAndEndsAServerThatStays) {
  install("node");
  EXPECT_EQ(outcome(fmt::format("record-input {}\nsay {{\"id\":2}}\nhang", dir / "input")), R"("")");
  const std::string input = platform::read_file(dir / "input");
  std::vector<std::string> methods;
  for (const auto line : split_lines(input)) methods.push_back(parse_json(line).at("method"));
  EXPECT_THAT(methods, testing::ElementsAre("initialize", "notifications/initialized", "tools/call"));

  EXPECT_EQ(outcome("hang", 100ms), no_answer);
  EXPECT_EQ(platform::terminate_processes_of(*places.find_node()), 0u);
}

}  // namespace
}  // namespace zelvik::assistant
