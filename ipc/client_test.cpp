#include "ipc/client.h"

#include <future>

#include "base/tcp.h"
#include "base/testing/helpers.h"
#include "platform/environment.h"
#include "platform/files.h"

namespace zelvik::ipc {
namespace {

class ClientTest : public testing::Test {
 protected:
  ClientTest() { platform::set_env("ZELVIK_SERVICE_DIR", to_utf8(dir.path())); }

  /// Plays the service for one connection, and answers the line that it received.
  std::future<std::string> answer_with(std::string answer) {
    return std::async(std::launch::async, [this, answer = std::move(answer)] {
      TcpStream stream = *listener.accept({});
      std::string line = stream.read_line(max_line_size, {30s});
      stream.write(answer, {30s});
      return line;
    });
  }

  TempDir dir;
  TcpListener listener{0};
  CallOptions options{.port = listener.port()};
};

TEST_F(ClientTest, SendsTheTrimmedTokenAndOnlyTheMembersOfItsCommand) {
  platform::write_file(token_path(), "abc\r\n");
  const std::pair<Request, const char*> cases[] = {
      {{Cmd::status}, R"({"cmd":"status"})"},
      {{Cmd::start, {{"b", 1}, {"a", 2}}}, R"({"cmd":"start","config":{"a":2,"b":1}})"},
      {{Cmd::start, nullptr, {{"a.srs", "AAAA"}}},
       R"({"cmd":"start","config":null,"rulesets":[{"name":"a.srs","data_b64":"AAAA"}]})"},
  };
  for (const auto& [request, wire] : cases) {
    auto received = answer_with(R"( {"ok":true,"pid":7,"version":null,"new":1})"
                                "\n");
    EXPECT_EQ(service_request(request, options).pid, 7u);
    EXPECT_EQ(received.get(), fmt::format(R"({{"token":"abc","req":{}}})", wire));
  }
}

TEST_F(ClientTest, EachWayOfFailingHasItsText) {
  const auto failure = [&] { return error_of([&] { service_request({Cmd::status}, options); }); };
  EXPECT_EQ(failure(), "系统服务未安装或未启动");
  platform::write_file(token_path(), " \n");
  EXPECT_EQ(failure(), "系统服务 token 为空");

  platform::write_file(token_path(), "abc");
  const std::pair<const char*, const char*> answers[] = {
      {"", "系统服务返回空响应"},
      {"HTTP/1.1 400\r\n", "系统服务响应格式错误"},
      {R"({"ok":true,"ok":true})", "系统服务响应格式错误"},
      {R"({"ok":false})", "系统服务返回错误"},
      {R"({"ok":false,"error":"不行"})", "不行"},
  };
  for (const auto& [answer, text] : answers) {
    const auto served = answer_with(answer);
    EXPECT_EQ(failure(), text) << answer;
  }

  options.limit = 500ms;
  EXPECT_EQ(failure(), "系统服务超时");
  options = {.port = TcpListener{0}.port()};
  EXPECT_EQ(failure(), "系统服务未响应");
}

}  // namespace
}  // namespace zelvik::ipc
