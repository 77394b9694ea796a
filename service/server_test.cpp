#include "service/server.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/write.hpp>
#include <future>
#include <thread>

#include "base/tcp.h"
#include "base/testing/helpers.h"
#include "base/testing/manual_clock.h"
#include "base/text.h"
#include "ipc/client.h"
#include "ipc/testing/rule_set_files.h"
#include "platform/files.h"
#include "platform/process.h"
#include "service/supervisor.h"

namespace zelvik::service {
namespace {

namespace asio = boost::asio;

using ipc::Cmd;
using testing::Contains;
using testing::HasSubstr;
using testing::StartsWith;

/// The core reads the rule set already when it checks the configuration.
const Json rule_set_route = parse_json(
    R"({"rule_set":[{"type":"local","tag":"a-1!","format":"binary","path":"rulesets/a-1!.srs"}]})");
const ipc::Request start_request{Cmd::start,
                                 {{"log", {{"output", "/elsewhere"}}}, {"route", rule_set_route}},
                                 {{"a-1!.srs", "U1JTAXicYwAAAAEAAQ=="}}};

/// Local programs that take places without the token, each in one manner, and connect again as soon as
/// they are sent away or their time is up.
class Crowd {
 public:
  enum class Manner {
    /// Say nothing.
    silent,
    /// One byte of an opening every 100 ms.
    trickling,
    /// The opening of an envelope, up to its token.
    holding_a_token_opening,
    /// Half an opening challenge.
    holding_a_challenge,
    /// A whole challenge, as the desktop opens, and then nothing.
    challenging,
    /// Reset the connection as soon as it stands.
    resetting,
  };

  Crowd(std::uint16_t port, int size, Manner manner = Manner::silent) : port_{port}, manner_{manner} {
    for (int count = 0; count < size; ++count) come();
    runner_ = std::jthread{[this] { io_.run(); }};
  }
  ~Crowd() { io_.stop(); }

  int returns() const { return returns_; }

 private:
  struct Member {
    explicit Member(asio::io_context& io) : socket{io}, pause{io} {}
    asio::ip::tcp::socket socket;
    asio::steady_timer pause;
    std::array<char, 64> scrap;
    std::size_t sent = 0;
  };
  using MemberPtr = std::shared_ptr<Member>;

  static constexpr std::string_view trickled = R"({"challenge":"0123456789abcdef0123456789abcdef)";

  void come() {
    const auto member = std::make_shared<Member>(io_);
    member->socket.async_connect({asio::ip::address_v4::loopback(), port_},
                                 [this, member](boost::system::error_code error) {
                                   if (error) return come();
                                   behave(member);
                                 });
  }

  void behave(const MemberPtr& member) {
    switch (manner_) {
      case Manner::silent: break;
      case Manner::trickling: trickle(member); break;
      case Manner::holding_a_token_opening: say(member, R"({"token":")"); break;
      case Manner::holding_a_challenge: say(member, trickled.substr(0, 20)); break;
      case Manner::challenging: say(member, ipc::write_challenge(ipc::new_challenge()) + "\n"); break;
      case Manner::resetting: {
        boost::system::error_code ignored;
        member->socket.set_option(asio::socket_base::linger{true, 0}, ignored);
        member->socket.close(ignored);
        ++returns_;
        return come();
      }
    }
    wait_to_be_sent_away(member);
  }

  static void say(const MemberPtr& member, std::string_view bytes) {
    boost::system::error_code ignored;
    asio::write(member->socket, asio::buffer(bytes), ignored);
  }

  static void trickle(const MemberPtr& member) {
    member->pause.expires_after(100ms);
    member->pause.async_wait([member](boost::system::error_code error) {
      if (error || !member->socket.is_open() || member->sent == trickled.size()) return;
      say(member, trickled.substr(member->sent++, 1));
      trickle(member);
    });
  }

  void wait_to_be_sent_away(const MemberPtr& member) {
    member->socket.async_read_some(asio::buffer(member->scrap),
                                   [this, member](boost::system::error_code error, std::size_t) {
                                     if (!error) return wait_to_be_sent_away(member);
                                     member->pause.cancel();
                                     ++returns_;
                                     come();
                                   });
  }

  const std::uint16_t port_;
  const Manner manner_;
  asio::io_context io_;
  std::atomic<int> returns_ = 0;
  std::jthread runner_;
};

class ServerTest : public testing::Test {
 protected:
  ServerTest() {
    fs::copy_file(platform::current_program().parent_path() / dir.core_program().filename(),
                  dir.core_program());
    server = start_server();
    clock.await_sleepers();
    token = platform::read_file(dir.token());
  }

  std::jthread start_server() {
    return std::jthread{[this](std::stop_token stop) { serve(options, stop); }};
  }

  ipc::Response call(const ipc::Request& request) {
    return ipc::ipc_call(token, request, {.port = options.port});
  }

  /// The error that the service answers to these raw bytes in place of a challenge.
  std::string refusal_of_opening(std::string_view bytes, bool then_close = true) {
    TcpStream stream = TcpStream::connect(loopback_address, options.port, {30s});
    return answer_to(stream, bytes, then_close);
  }

  /// The error that the service answers to these bytes once it has proved itself, as the desktop sends
  /// them. In them PROOF stands for the proof that the desktop would send, and SERVICE_PROOF for the one
  /// that the service sent.
  std::string refusal_of(std::string_view bytes, bool then_close = true) {
    TcpStream stream = TcpStream::connect(loopback_address, options.port, {30s});
    const std::string challenge = ipc::new_challenge();
    stream.write(ipc::write_challenge(challenge) + "\n", {30s});
    const auto reply = parse_record<ipc::ServiceProof>(stream.read_line(ipc::max_line_size, {30s}));
    EXPECT_EQ(reply.proof, ipc::proof_of(ipc::Prover::service, token, challenge, reply.challenge));
    const std::string proof = ipc::proof_of(ipc::Prover::desktop, token, challenge, reply.challenge);
    const std::string line = replace_all(replace_all(bytes, "SERVICE_PROOF", reply.proof), "PROOF", proof);
    return answer_to(stream, line, then_close);
  }

  static std::string answer_to(TcpStream& stream, std::string_view bytes, bool then_close) {
    stream.write(bytes, {30s});
    if (then_close) stream.finish_writing();
    return parse_record<ipc::Response>(stream.read_line(ipc::max_line_size, {30s}))
        .error.value_or("(accepted)");
  }

  /// Ends them too, so that a failed test leaves none behind.
  std::size_t cores_left() { return platform::terminate_processes_of(dir.core_program()); }

  void let_pass(Duration duration) {
    for (constexpr Duration step = 5s; duration > 0s; duration -= step) {
      clock.await_sleepers();
      clock.advance(std::min(duration, step));
    }
    clock.await_sleepers();
  }

  TempDir temp;
  CapturedLog logged;
  ManualClock clock;
  const Directory dir{temp.path()};
  const ServerOptions options{dir, TcpListener{0}.port(), 3s, clock};
  std::string token;
  std::jthread server;
};

TEST_F(ServerTest, StartsReportsAndStopsTheCore) {
  EXPECT_EQ(
      compact(encode(call({Cmd::version}))),
      fmt::format(R"({{"ok":true,"version":"1.1.1","protocol":3,"singbox_version":"1.13.2","log_path":{}}})",
                  compact(encode(dir.core_log()))));

  ASSERT_EQ(call(start_request).error, std::nullopt);
  const std::string config = platform::read_file(dir.config());
  EXPECT_EQ(parse_json(config), (Json{{"log", Json::object()}, {"route", rule_set_route}})) << config;
  EXPECT_EQ(platform::read_file(dir.rule_sets() / "a-1!.srs"), ipc::empty_binary_rule_set());
  EXPECT_TRUE(eventually([&] { return contains(platform::read_file(dir.core_log()), "started"); }));
  let_pass(7s);
  EXPECT_EQ(call({Cmd::status}).uptime_secs, 7u);

  EXPECT_EQ(call({Cmd::stop}).running, false);
  EXPECT_EQ(call({Cmd::status}).pid, std::nullopt);
  EXPECT_EQ(cores_left(), 0u);

  ASSERT_TRUE(call({Cmd::start, Json::object()}).ok);
  EXPECT_FALSE(fs::exists(dir.rule_sets()));
  EXPECT_EQ(cores_left(), 1u);
  EXPECT_EQ(call({Cmd::status}).running, false) << "a core that died is noticed";
}

TEST_F(ServerTest, HostileInputGetsItsAnswerAndTheCoreKeepsRunningOnItsFiles) {
  ASSERT_TRUE(call(start_request).ok);
  const auto pid = call({Cmd::status}).pid;
  const std::string config = platform::read_file(dir.config());
  auto silent = std::async(std::launch::async, [&] { return refusal_of_opening("", false); });
  auto silent_after_proof = std::async(std::launch::async, [&] { return refusal_of("", false); });

  // Nothing opens the door but a challenge, and then a proof for it: not even the token itself.
  const std::string challenge = ipc::new_challenge();
  std::string upper_case = challenge;
  std::ranges::transform(upper_case, upper_case.begin(), [](char c) { return c >= 'a' ? c - 'a' + 'A' : c; });
  const std::string openings[] = {
      "",
      "POST / HTTP/1.1\r\n\r\n" + ipc::write_challenge(challenge) + "\n",
      fmt::format(R"({{"token":"{}","req":{{"cmd":"stop"}}}})", token),
      ipc::write_challenge(upper_case) + "\n",
      ipc::write_challenge(challenge.substr(1)) + "\n",
      fmt::format(R"({{"challenge":"{}","req":{{"cmd":"stop"}}}})", challenge),
      std::string(ipc::max_line_size + 100'000, '['),
      "\xFF\n",
  };
  for (const std::string& opening : openings)
    EXPECT_EQ(refusal_of_opening(opening), "token 不匹配") << opening.substr(0, 99);

  const auto with_token = [&](std::string_view req) {
    return fmt::format(R"({{"proof":"PROOF","req":{}}})", req);
  };
  const auto with_file = [&](std::string_view name, std::string_view data) {
    return with_token(fmt::format(
        R"({{"cmd":"start","config":{{}},"rulesets":[{{"name":"{}","data_b64":"{}"}}]}})", name, data));
  };
  const std::pair<std::string, std::string> cases[] = {
      // Whoever does not open with the proof is told so, whatever follows.
      {R"({"proof":"PROOF ","req":{"cmd":"stop"}})", "token 不匹配"},
      {R"({"proof":"PROOF\u0030","req":{"cmd":"stop"}})", "token 不匹配"},
      {R"({"proof":"","req":{"cmd":"stop"}})", "token 不匹配"},
      {R"({"req":{"cmd":"stop"},"proof":"PROOF"})", "token 不匹配"},
      {fmt::format(R"({{"proof":"{}","req":{{"cmd":"stop"}}}})", token), "token 不匹配"},
      {fmt::format(R"({{"token":"{}","req":{{"cmd":"stop"}}}})", token), "token 不匹配"},
      {R"({"proof":"SERVICE_PROOF","req":{"cmd":"stop"}})", "token 不匹配"},
      {"", "token 不匹配"},
      {"POST / HTTP/1.1\r\n\r\n" + with_token(R"({"cmd":"stop"})"), "token 不匹配"},
      {std::string(ipc::max_line_size + 100'000, '['), "token 不匹配"},
      {"\xFF\n", "token 不匹配"},
      {" { \"proof\" :\t\"PROOF\" , \"req\":{\"cmd\":\"version\"}}", "(accepted)"},
      {with_token(std::string(ipc::max_line_size, '[')), "请求格式错误: recursion limit exceeded"},
      {with_token(R"({"cmd":"stop","x":")"
                  "\xFF"
                  R"("})"),
       "读取请求超时"},
      {with_token(R"({"cmd":"version"})") + "\n" + std::string(ipc::max_line_size, 'x'), "(accepted)"},
      {with_token(R"({"cmd":"stop"})") + "x", "请求格式错误: trailing characters"},
      {with_token(R"({"cmd":"stop","cmd":"status"})"), "请求格式错误: duplicate field `cmd`"},
      {with_token(R"({"cmd":"start"})"), "请求格式错误: missing field `config`"},
      {with_token(R"({"cmd":"halt"})"),
       "请求格式错误: unknown variant `halt`, expected one of `version`, `status`, "},
      {with_token(R"({"cmd":"schedule_wake"})"), "这个系统上由应用自己唤醒电脑"},
      // Whoever can read the token: a program as SYSTEM, the disk served, the proxy opened to the network.
      {with_token(
           R"({"cmd":"start","config":{"outbounds":[{"type":"tor","tag":"t","executable_path":"rulesets/a.srs"}],)"
           R"("route":{"rule_set":[{"type":"local","tag":"a","format":"binary","path":"rulesets/a.srs"}]}},)"
           R"("rulesets":[{"name":"a.srs","data_b64":"TVqQAAMAAAAEAAAA"}]})"),
       "配置里不允许 tor 类型的出站：outbounds[0]"},
      {with_token(R"({"cmd":"start","config":{"route":{"rule_set":[)"
                  R"({"type":"local","tag":"a","format":"binary","path":"rulesets/a.srs"}]}},)"
                  R"("rulesets":[{"name":"a.srs","data_b64":"TVqQAAMAAAAEAAAA"}]})"),
       "规则集 a.srs 的内容不是 binary 格式"},
      {with_file("a.srs", "U1JTAXicYwAAAAEAAQ=="), "配置里没有规则集用到 a.srs"},
      // The core beside the service reads the files, and it is the one asked which it can read.
      {with_token(R"({"cmd":"start","config":{"route":{"rule_set":[)"
                  R"({"type":"local","tag":"a","format":"binary","path":"rulesets/a.srs"}]}},)"
                  R"("rulesets":[{"name":"a.srs","data_b64":"U1JTBQ=="}]})"),
       "线路配置与这个版本的程序不配套，只有线路提供方能改，请把这条消息转告客服：规则集 a.srs 是第 5 "
       "版格式，sing-box "
       "1.13.2 只能读到第 4 版"},
      // So is what a profile may hold: a desktop that thought its core older would send what 1.13 refuses.
      {with_token(R"({"cmd":"start","config":{"dns":{"servers":[{"tag":"old","address":"local"}]}}})"),
       "线路配置与这个版本的程序不配套，只有线路提供方能改，请把这条消息转告客服：sing-box 1.13.2 不接受 "
       "dns.servers[0] "
       "处的旧写法 DNS 服务器（没有 type）"},
      {with_token(
           R"({"cmd":"start","config":{"inbounds":[{"type":"hysteria2","tag":"h","listen":"127.0.0.1",)"
           R"("listen_port":8443,"masquerade":"file:///"}]}})"),
       "配置里不允许 file: 地址：inbounds[0].masquerade"},
      {with_token(
           R"({"cmd":"start","config":{"inbounds":[{"type":"mixed","tag":"mixed-in","listen":"0.0.0.0",)"
           R"("listen_port":17890}]}})"),
       "配置里只允许本机的 mixed 入站和 TUN 入站：inbounds[0]"},
      {with_token(R"({"cmd":"start","config":{"experimental":{"clash_api":{"external_ui":"../.."}}}})"),
       "配置里不允许这一项：experimental.clash_api.external_ui"},
      {with_token(
           R"({"cmd":"start","config":{"outbounds":[{"type":"selector","tag":"P","outbounds":["x"]}]}})"),
       "配置校验失败（sing-box 1.13.2）：FATAL"},
      {with_token(R"({"cmd":"start","config":{},"rulesets":[{"name":"b.srs","data_b64":"U1JT"},)"
                  R"({"name":"a.srs","data_b64":"AAA"}]})"),
       "规则集 a.srs 不是合法的 base64"},
      {with_file("../a.srs", "U1JT"), "非法的规则集文件名：../a.srs"},
      {with_file("a.SRS", "U1JT"), "非法的规则集文件名：a.SRS"},
      {with_token(R"({"cmd":"start","config":{"route":{"rule_set":[)"
                  R"({"type":"local","tag":"COM1","format":"binary","path":"rulesets/COM1.srs"}]}},)"
                  R"("rulesets":[{"name":"COM1.srs","data_b64":"U1JTAXicYwAAAAEAAQ=="}]})"),
       "配置里本地规则集只能是 rulesets/<tag>.srs：route.rule_set[0].path"},
      {with_file("a.srs", "AAA"), "规则集 a.srs 不是合法的 base64: Invalid padding"},
      {with_file("a.srs", ""), "规则集 a.srs 是空的"},
  };
  for (const auto& [line, text] : cases)
    EXPECT_THAT(refusal_of(line), StartsWith(text)) << line.substr(0, 99);

  EXPECT_EQ(silent.get(), "读取请求超时");
  EXPECT_EQ(silent_after_proof.get(), "读取请求超时");
  EXPECT_EQ(
      refusal_of(fmt::format(R"({{"proof":"{}","req":{{"cmd":"start","config":[)", std::string(64, '0')),
                 false),
      "token 不匹配")
      << "answered at once, without waiting for the rest";
  EXPECT_EQ(call({Cmd::status}).pid, pid);
  EXPECT_EQ(platform::read_file(dir.config()), config);
  std::vector<fs::path> files{fs::recursive_directory_iterator{dir.work()}, {}};
  EXPECT_THAT(files, testing::UnorderedElementsAre(dir.rule_sets(), dir.rule_sets() / "a-1!.srs"));
  EXPECT_EQ(platform::read_file(dir.rule_sets() / "a-1!.srs"), ipc::empty_binary_rule_set());
  EXPECT_FALSE(fs::exists(dir.next_config()));
}

TEST_F(ServerTest, StrangersWhoTakeEveryPlaceGiveWayToTheDesktop) {
  std::vector<TcpStream> strangers;
  for (int count = 0; count < max_connections; ++count) {
    strangers.push_back(TcpStream::connect(loopback_address, options.port, {30s}));
  }
  const Duration less_than_the_read_time = options.request_read_time / 2;
  EXPECT_EQ(
      ipc::ipc_call(token, {Cmd::version}, {.port = options.port, .limit = less_than_the_read_time}).version,
      "1.1.1");
}

// Through the desktop's own request path, which reads the token from the service's folder.
TEST_F(ServerTest, TheDesktopIsAnsweredAtOnceBesideACrowdThatComesBackAsSoonAsItIsSentAway) {
  const ipc::ScopedServiceDir service_dir{dir.root};
  const ipc::CallOptions desktop{.port = options.port,
                                 .service_process = platform::current_process_id,
                                 .limit = options.request_read_time / 2};
  using enum Crowd::Manner;
  for (const Crowd::Manner manner :
       {silent, trickling, holding_a_token_opening, holding_a_challenge, challenging, resetting}) {
    SCOPED_TRACE(static_cast<int>(manner));
    const Crowd crowd{options.port, 3 * max_connections, manner};
    ASSERT_TRUE(eventually([&] { return crowd.returns() >= max_connections; }));
    const int returned_before = crowd.returns();
    for (int count = 0; count < 10; ++count) {
      EXPECT_EQ(error_of([&] { ipc::service_request({Cmd::status}, desktop); }), "(no error)");
    }
    EXPECT_GT(crowd.returns(), returned_before) << "the crowd was sent away while the desktop was answered";
  }
}

// A desktop on a busy machine may take a while to send its proof, while the crowd takes a place every few
// microseconds: only strangers that have not even sent a challenge go first.
TEST_F(ServerTest, AClientThatHasSentItsChallengeKeepsItsPlaceWhileTheCrowdComesAndGoes) {
  const Crowd crowd{options.port, 3 * max_connections};
  ASSERT_TRUE(eventually([&] { return crowd.returns() >= max_connections; }));
  for (int count = 0; count < 3; ++count) {
    TcpStream stream = TcpStream::connect(loopback_address, options.port, {30s});
    const std::string challenge = ipc::new_challenge();
    stream.write(ipc::write_challenge(challenge) + "\n", {30s});
    const auto reply = parse_record<ipc::ServiceProof>(stream.read_line(ipc::max_line_size, {30s}));
    const int returned = crowd.returns();
    ASSERT_TRUE(eventually([&] { return crowd.returns() > returned + 4 * max_connections; }));
    const std::string proof = ipc::proof_of(ipc::Prover::desktop, token, challenge, reply.challenge);
    EXPECT_EQ(
        answer_to(stream, fmt::format(R"({{"proof":"{}","req":{{"cmd":"status"}}}})", proof) + "\n", false),
        "(accepted)");
  }
}

// Connections to 127.0.0.1 never reach it, so it holds nothing of the service's.
TEST_F(ServerTest, AListenerForIpv6AloneOnThePortDoesNotKeepTheDesktopFromTheService) {
  platform::Child squatter{
      {platform::current_program().parent_path() / platform::program_file_name("test-child"),
       {"listen-ipv6", std::to_string(options.port)}}};
  char ready = 0;
  ASSERT_EQ(squatter.output->read({&ready, 1}), 1u);

  const ipc::ScopedServiceDir service_dir{dir.root};
  EXPECT_EQ(error_of([&] {
              ipc::service_request({Cmd::status},
                                   {.port = options.port, .service_process = platform::current_process_id});
            }),
            "(no error)");
}

TEST_F(ServerTest, AnAbandonedCoreStopsWhenItsLeaseEnds) {
  ASSERT_TRUE(call(start_request).ok);
  let_pass(LEASE_TIMEOUT);
  EXPECT_EQ(call({Cmd::status}).running, true) << "which renews the lease";
  let_pass(LEASE_TIMEOUT);
  call({Cmd::version});
  EXPECT_THAT(logged.lines(), testing::Not(Contains(HasSubstr("lease expired"))));

  let_pass(5s);
  EXPECT_THAT(logged.lines(), Contains("lease expired (app gone?), stopping core"));
  EXPECT_EQ(cores_left(), 0u);
}

TEST_F(ServerTest, TheTimeThatTheComputerSleptDoesNotEndTheLease) {
  ASSERT_TRUE(call(start_request).ok);
  clock.await_sleepers();
  clock.advance(8h);
  let_pass(LEASE_TIMEOUT);
  EXPECT_THAT(logged.lines(), testing::Not(Contains(HasSubstr("lease expired"))));

  let_pass(5s);
  EXPECT_EQ(cores_left(), 0u);
}

TEST_F(ServerTest, OverlappingStartsAndAShutdownAmongThemLeaveNoCore) {
  std::vector<std::future<bool>> starts;
  for (int count = 0; count < 6; ++count) {
    starts.push_back(std::async(std::launch::async, [&] { return attempt([&] { call(start_request); }); }));
  }
  starts.front().wait();
  server = {};
  EXPECT_THAT(logged.lines(), Contains(StartsWith("core started")));
  EXPECT_EQ(cores_left(), 0u);
}

TEST_F(ServerTest, ASecondInstanceLeavesTheFirstAloneUntilItCanTakeOver) {
  ASSERT_TRUE(call(start_request).ok);
  const std::jthread second = start_server();
  clock.await_sleepers(2);
  EXPECT_THAT(logged.lines(), Contains(StartsWith("bind 127.0.0.1:")));
  EXPECT_EQ(platform::read_file(dir.token()), token);
  EXPECT_EQ(call({Cmd::status}).running, true);

  server = {};
  let_pass(5s);
  EXPECT_THAT(error_of([&] { call({Cmd::status}); }), StartsWith("另一个程序占用了系统服务的端口"))
      << "it cannot prove that it holds the old token";
  EXPECT_NE(platform::read_file(dir.token()), token);
}

}  // namespace
}  // namespace zelvik::service
