/*
 * Plays the far end of the service's port on a loopback listener and checks what the client sends
 * and which text it fails with. A test starts a peer on another thread, makes the request on its
 * own thread, and then takes from the peer's future the bytes that arrived. The exchange has four
 * lines: the client's challenge, the peer's proof with its own challenge, the client's proof with
 * the request, and the answer. The peers stop or lie at different points of it. The last test
 * stands apart and checks where the service's folder is looked up.
 */
#include "ipc/client.h"

#include <future>

#include "base/tcp.h"
#include "base/testing/helpers.h"
#include "base/text.h"
#include "platform/environment.h"
#include "platform/files.h"
#include "platform/process.h"
#include "platform/system_service.h"
#include "platform/testing/scoped_env.h"

namespace zelvik::ipc {
namespace {

using testing::StartsWith;

// The order of the members matters: the folder exists before it is made the service's, and the
// listener has its free port before the options copy it. Tests change the options in place, so a
// change lasts until the end of that test.
class ClientTest : public testing::Test {
 protected:
  /// Plays whoever holds the port for one connection, and answers all that it received.
  std::future<std::string> serve_once(std::function<void(TcpStream&, std::string&)> play) {
    // It needs a thread of its own, because the request blocks the test's thread while it waits
    // for this peer. The future's destructor waits for the play to end, so the listener outlives
    // it even where a test drops the result.
    return std::async(std::launch::async, [this, play = std::move(play)] {
      TcpStream stream = *listener.accept({});
      std::string received;
      attempt([&] { play(stream, received); });
      return received;
    });
  }

  /// Plays the service for one connection: proves itself, and answers the request line that it received,
  /// with PROOF in place of the desktop's proof.
  static void play_service(TcpStream& stream, std::string& received, std::string_view answer) {
    const auto challenge = challenge_in(stream.read_line(max_line_size, {30s}));
    const std::string own = new_challenge();
    stream.write(fmt::format(R"({{"proof":"{}","challenge":"{}"}})",
                             proof_of(Prover::service, "abc", challenge.value_or(""), own), own) +
                     "\n",
                 {30s});
    // Both challenges are new for each connection, so the desktop's proof differs every time and
    // could not be written into an expected text. A wrong proof is not replaced and makes the
    // comparison fail. The challenge line read earlier is not kept.
    received = replace_all(stream.read_line(max_line_size, {30s}),
                           proof_of(Prover::desktop, "abc", challenge.value_or(""), own), "PROOF");
    stream.write(answer, {30s});
  }

  std::future<std::string> answer_with(std::string answer) {
    // The answer moves into the lambda because the play may run after this method has returned.
    return serve_once([answer = std::move(answer)](TcpStream& stream, std::string& received) {
      play_service(stream, received, answer);
    });
  }

  std::string failure(const Request& request = {Cmd::status}) {
    return error_of([&] { service_request(request, options); });
  }

  TempDir dir;
  ScopedServiceDir service_dir{dir.path()};
  TcpListener listener{0};
  /// This test plays the running service.
  CallOptions options{.port = listener.port(), .service_process = platform::current_process_id};
};

TEST_F(ClientTest, ProvesItselfWithTheTrimmedTokenAndSendsOnlyTheMembersOfItsCommand) {
  platform::write_file(token_path(), "abc\r\n");
  // The second case shows that the keys of a config go out sorted, and the third that a null
  // config is still sent while an empty list of rule sets is left out.
  const std::pair<Request, const char*> cases[] = {
      {{Cmd::status}, R"({"cmd":"status"})"},
      {{Cmd::start, {{"b", 1}, {"a", 2}}}, R"({"cmd":"start","config":{"a":2,"b":1}})"},
      {{Cmd::start, nullptr, {{"a.srs", "AAAA"}}},
       R"({"cmd":"start","config":null,"rulesets":[{"name":"a.srs","data_b64":"AAAA"}]})"},
  };
  for (const auto& [request, wire] : cases) {
    // The leading space, the null version and the unknown member must all be accepted.
    auto received = answer_with(R"( {"ok":true,"pid":7,"version":null,"new":1})"
                                "\n");
    EXPECT_EQ(service_request(request, options).pid, 7u);
    EXPECT_EQ(received.get(), fmt::format(R"({{"proof":"PROOF","req":{}}})", wire));
  }
}

TEST_F(ClientTest, EachWayOfFailingHasItsText) {
  // No peer is started for these first two failures: the token file alone, missing and then blank,
  // decides them.
  EXPECT_EQ(failure(), "系统服务未安装或未启动");
  platform::write_file(token_path(), " \n");
  EXPECT_EQ(failure(), "系统服务 token 为空");

  platform::write_file(token_path(), "abc");
  // None of these answers ends in a newline, so the client has to take the end of the connection
  // as the end of the line. A repeated key counts as a malformed answer, and a refusal without a
  // text gets a general one.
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

  // The limit is shorter than the two seconds that the peer may spend reading. As the options name
  // this process as the running service, the silence counts as a timeout and not as a taken port.
  options.limit = 500ms;
  const auto silent = serve_once([](TcpStream& stream, std::string&) { stream.read_line(99, {2s}); });
  EXPECT_EQ(failure(), "系统服务超时");
  // The temporary listener is gone at the end of this statement, which leaves a port where nobody
  // listens.
  options.port = TcpListener{0}.port();
  EXPECT_EQ(failure(), "系统服务未响应");
}

// A program that took the port while the service was down learns nothing that it could use.
TEST_F(ClientTest, AProgramOnThePortThatCannotProveItselfIsSentOnlyAChallenge) {
  platform::write_file(token_path(), "abc");
  const auto with_wrong_proof = [](TcpStream& stream, std::string& received) {
    received = stream.read_line(max_line_size, {30s});
    stream.write(
        fmt::format(R"({{"proof":"{}","challenge":"{}"}})", std::string(64, '0'), new_challenge()) + "\n",
        {30s});
    // Reads on after the bad proof, so that a request sent in spite of it would end up in the
    // bytes checked below.
    received += stream.read_line(max_line_size, {1s});
  };
  const auto silent = [](TcpStream& stream, std::string& received) {
    received = stream.read_line(max_line_size, {30s});
    received += stream.read_line(max_line_size, {1s});
  };
  const auto leaving_at_once = [](TcpStream&, std::string&) {};
  // A wrong proof is enough by itself, so that case keeps a running service. Silence and an early
  // close point to a stranger only when no service runs. The case with the service comes first
  // because the loop does not restore the option.
  const std::pair<std::function<void(TcpStream&, std::string&)>, bool> strangers[] = {
      {with_wrong_proof, true}, {silent, false}, {leaving_at_once, false}};
  for (const auto& [stranger, while_the_service_runs] : strangers) {
    if (!while_the_service_runs) options.service_process = [] { return std::nullopt; };
    auto received = serve_once(stranger);
    EXPECT_THAT(failure({Cmd::start, {{"outbounds", "密码"}}}), StartsWith("另一个程序占用了系统服务的端口"));
    const std::string bytes = received.get();
    EXPECT_TRUE(bytes.empty() || challenge_in(bytes)) << bytes;
  }
}

TEST_F(ClientTest, AServiceOfTheOlderProtocolIsToldToBeUpdated) {
  platform::write_file(token_path(), "abc");
  auto received = serve_once([](TcpStream& stream, std::string& received) {
    received = stream.read_line(max_line_size, {30s});
    // The refusal stands where the proof should be, and the client replaces its text with the
    // advice to update.
    stream.write(R"({"ok":false,"error":"token 不匹配"})"
                 "\n",
                 {30s});
  });
  EXPECT_EQ(failure(), "系统服务需要更新，请到设置里重新安装");
  EXPECT_TRUE(challenge_in(received.get()));
}

// As the service does when strangers take every place: nothing of the request has left yet.
TEST_F(ClientTest, AConnectionSentAwayBeforeTheServiceProvedItselfIsMadeAgain) {
  platform::write_file(token_path(), "abc");
  auto answered = std::async(std::launch::async, [this] {
    // The accepted stream is dropped at once, which closes the first connection before anything is
    // read from it.
    listener.accept({});
    TcpStream again = *listener.accept({});
    std::string received;
    play_service(again, received, "{\"ok\":true,\"running\":true}\n");
    return received;
  });
  EXPECT_EQ(service_request({Cmd::status}, options).running, true);
  EXPECT_EQ(answered.get(), R"({"proof":"PROOF","req":{"cmd":"status"}})");
}

// The service runs as SYSTEM and is installed elevated, in the environment of whoever started the install.
TEST(ServiceDirTest, IsTheSystemsToSayAndTheUsersOnlyInATestBuild) {
  const TempDir elsewhere;
  const platform::ScopedEnv program_files{"ProgramFiles", to_utf8(elsewhere.path())};
  const platform::ScopedEnv chosen{"ZELVIK_SERVICE_DIR", to_utf8(elsewhere.path() / "chosen")};
  // Changing the variable must not move the folder that the system reports.
  EXPECT_NE(platform::programs_folder(), elsewhere.path());
#ifdef ZELVIK_TEST_HOOKS
  EXPECT_EQ(service_dir(), elsewhere.path() / "chosen");
#else
  EXPECT_EQ(service_dir(), platform::programs_folder() / "Zelvik" / "service");
#endif
}

}  // namespace
}  // namespace zelvik::ipc
