#include "ipc/client.h"

#include <future>

#include "base/tcp.h"
#include "base/testing/helpers.h"
#include "platform/environment.h"
#include "platform/files.h"
#include "platform/listener.h"
#include "platform/system_service.h"
#include "platform/testing/scoped_env.h"

namespace zelvik::ipc {
namespace {

class ClientTest : public testing::Test {
 protected:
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
  ScopedServiceDir service_dir{dir.path()};
  TcpListener listener{0};
  /// This test plays the running service.
  CallOptions options{.port = listener.port(), .service_process = platform::current_process_id};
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
  options.port = TcpListener{0}.port();
  EXPECT_EQ(failure(), "系统服务未响应");
}

TEST_F(ClientTest, AStrangerOnThePortWhileTheServiceIsDownIsSentNothing) {
  platform::write_file(token_path(), "abc");
  auto received = answer_with("{\"ok\":true}\n");
  options.service_process = [] { return std::nullopt; };
  EXPECT_THAT(error_of([&] {
                service_request({Cmd::start, {{"outbounds", "密码"}}}, options);
              }),
              testing::StartsWith("另一个程序占用了系统服务的端口"));
  EXPECT_EQ(received.get(), "") << "the stranger was connected to, and sent not one byte";
}

// The service runs as SYSTEM and is installed elevated, in the environment of whoever started the install.
TEST(ServiceDirTest, IsTheSystemsToSayAndTheUsersOnlyInATestBuild) {
  const TempDir elsewhere;
  const platform::ScopedEnv program_files{"ProgramFiles", to_utf8(elsewhere.path())};
  const platform::ScopedEnv chosen{"ZELVIK_SERVICE_DIR", to_utf8(elsewhere.path() / "chosen")};
  EXPECT_NE(platform::programs_folder(), elsewhere.path());
#ifdef ZELVIK_TEST_HOOKS
  EXPECT_EQ(service_dir(), elsewhere.path() / "chosen");
#else
  EXPECT_EQ(service_dir(), platform::programs_folder() / "Zelvik" / "service");
#endif
}

}  // namespace
}  // namespace zelvik::ipc
