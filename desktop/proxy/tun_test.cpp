// The desktop's side of TUN mode, against a service that runs the stand-in core inside this process.
#include "base/encoding.h"
#include "desktop/account/testing/http_server.h"
#include "desktop/proxy/service.h"
#include "desktop/proxy/service_setup.h"
#include "desktop/proxy/testing/connection_fixture.h"
#include "ipc/testing/rule_set_files.h"

namespace zelvik::proxy {
namespace {

using ipc::Cmd;
using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;

// Replaces the fixture's failing service with `serve`, which records each command and runs a real
// child process for the core. Tests steer it through `refused`, `protocol` and `core_version`, and
// read `asked` to see which commands were sent and in what order.
class TunTest : public ConnectionFixture {
 protected:
  TunTest() {
    platform::create_folder(dir / "service");
    // The token file is what marks the service as installed: tests remove it to get the "not
    // installed" answers.
    platform::write_file(ipc::token_path(), "token");
    // Empty is enough, since the setup code just checks that the file exists and the tests that go
    // on to run it replace `run_elevated`.
    platform::write_file(machine.program(service_program_name), "");
    machine.service_request = [this](const ipc::Request& request) { return serve(request); };
    state.settings.update([](Settings& settings) { settings.tun = true; });
  }

  ipc::Response serve(const ipc::Request& request) {
    // Handles one request at a time, so that `asked` and `core` change together.
    std::scoped_lock lock{mutex};
    // Recorded before the refusal below, so a refused command still shows up in `asked`.
    asked.push_back(request.cmd);
    if (request.cmd == refused) fail("refused");
    if (request.cmd == Cmd::stop) core.reset();
    if (request.cmd == Cmd::start) start_core(request);
    // Built after the command took effect: a stop reports that nothing runs, and a start reports
    // the new core.
    return {.version = "1.1.1",
            .protocol = protocol,
            .singbox_version = core_version,
            .running = core && core->running()};
  }

  // The configuration and the rule sets must be on disk before the child starts, because it is
  // given paths and not contents. Rule sets travel as base64 inside the request and are written
  // back as raw bytes.
  void start_core(const ipc::Request& request) {
    const CoreFiles files{machine.program(core_program_name), dir / "service/config.json", dir / "service"};
    platform::write_file(files.config, compact(request.config));
    platform::create_folder(dir / "service/rulesets");
    for (const auto& [name, data] : request.rulesets) {
      platform::write_file(dir / ("service/rulesets/" + name), base64_decode(data));
    }
    core = std::make_unique<CoreChild>(files, recent_log);
  }

  /// Leaves the core and session.json as a desktop that was killed would.
  Session connect_and_crash() {
    connection.start_connection();
    // Emptying the run-time state makes the desktop forget the connection, while the child process
    // and session.json stay. Clearing `asked` then leaves just what the following `resume` sends.
    const RuntimeState before = state.runtime.exchange({});
    asked.clear();
    return {before.api_port, before.api_secret, before.mixed_port};
  }

  std::mutex mutex;
  std::vector<Cmd> asked;
  // The one command that throws; while empty, every command is served.
  std::optional<Cmd> refused;
  // Without a value the service reports no protocol, which the desktop takes for an outdated
  // service.
  std::optional<std::uint32_t> protocol = ipc::PROTOCOL_VERSION;
  // Decides which folder of rule set copies is used and which format versions are accepted.
  std::string core_version = "1.13.2";
  // Null while no core runs; resetting it is how a stop command ends the core.
  std::unique_ptr<CoreChild> core;
};

TEST_F(TunTest, TheServiceRunsTheCoreAndTheSystemProxyStaysOff) {
  give_profile(R"({"route": {"rule_set": [
      {"type": "remote", "tag": "cn", "url": "https://rules.example/cn.srs"},
      {"type": "remote", "tag": "ads", "url": "https://rules.example/ads.json"}]}})");
  // Copies are kept per core version, so the folder follows the version that the service reports.
  // Both files are put there before connecting, since the addresses in the profile lead nowhere.
  const fs::path copies = rule_set_copies(dir.path(), core_version);
  platform::create_folder(copies);
  platform::write_file(copies / "cn.srs", ipc::empty_binary_rule_set());
  // The copy is named .srs but holds JSON: its expected format follows the .json address in the
  // profile, not the name of the copy.
  platform::write_file(copies / "ads.srs", R"({"version": 2, "rules": []})");
  connection.start_connection();
  EXPECT_TRUE(runtime().tun_active);
  EXPECT_EQ(platform::read_file(dir / "service/rulesets/cn.srs"), ipc::empty_binary_rule_set());
  // In TUN mode the core's configuration lies in the service's folder, so the data folder gets
  // neither a configuration nor a system proxy marker.
  EXPECT_FALSE(system_proxy || has_file("config.json") || has_file("sysproxy.on"));
  EXPECT_THAT(platform::read_file(dir / "session.json"), Not(HasSubstr(runtime().api_secret)));

  connection.stop_connection();
  EXPECT_FALSE(core || runtime().tun_active || has_file("session.json"));
}

TEST_F(TunTest, ACopyThatIsNotWhatItsFormatSaysIsNeverSent) {
  give_profile(
      R"({"route": {"rule_set": [{"type": "remote", "tag": "ads", "url": "https://rules.example/ads.json"}]}})");
  platform::create_folder(rule_set_copies(dir.path(), core_version));
  // The .json address calls for the source format, which this text is not. The check has to come
  // before the start command, so that the service never sees the file.
  platform::write_file(rule_set_copies(dir.path(), core_version) / "ads.srs", "<html>");
  EXPECT_EQ(connect_error(),
            "服务器下发的线路配置里有不允许的内容，请联系客服：规则集 ads.srs 的内容不是 source 格式");
  EXPECT_THAT(asked, Not(Contains(Cmd::start)));
  EXPECT_FALSE(runtime().tun_active);
}

// The service keeps the core it was installed with, which may be older than the one beside the desktop:
// each connects with the copy that it reads, and a version-4 copy is never handed to 1.12.
TEST_F(TunTest, EachModeConnectsWithTheCopyThatItsCoreReads) {
  const std::string third = ipc::empty_binary_rule_set(3);
  const std::string fourth = ipc::empty_binary_rule_set(4);
  // Guarded because the server's handler reads it while the test swaps the version.
  Guarded<std::string> served{fourth};
  const account::TestHttpServer rules{
      [&](const account::SeenRequest&) { return account::TestReply{.body = served.get()}; }};
  give_profile(fmt::format(R"({{"route": {{"rule_set": [
      {{"type": "remote", "tag": "geosite-cn", "url": "{}", "update_interval": "0s"}}]}}}})",
                           rules.url("/geosite-cn.srs")));
  // A 1.12 core reads formats up to version 3, so version 4 is turned down before any start
  // command.
  core_version = "1.12.24";
  EXPECT_EQ(
      connect_error(),
      "线路配置与这个版本的程序不配套，只有线路提供方能改，请把这条消息转告客服：规则集 geosite-cn 是第 4 "
      "版格式，sing-box 1.12.24 只能读到第 3 版");
  EXPECT_THAT(asked, Not(Contains(Cmd::start)));

  served.set(third);
  connection.start_connection();
  EXPECT_EQ(platform::read_file(dir / "service/rulesets/geosite-cn.srs"), third);
  connection.stop_connection();

  // The desktop's own core fetches what it reads, and leaves the service's copy alone.
  served.set(fourth);
  // With TUN off the desktop runs its own 1.13.2 core, whose copies lie in a separate folder.
  state.settings.update([](Settings& settings) { settings.tun = false; });
  connection.start_connection();
  EXPECT_EQ(runtime().core_version, "1.13.2");
  // The copy may arrive after the connection is up, so the clock is moved on until the file holds
  // version 4.
  EXPECT_TRUE(ticks_until([&] {
    return platform::try_read_file(rule_set_copies(dir.path(), "1.13.2") / "geosite-cn.srs") == fourth;
  }));
  connection.stop_connection();

  state.settings.update([](Settings& settings) { settings.tun = true; });
  connection.start_connection();
  // The server still offers version 4, yet the service's core gets the version 3 copy kept for
  // 1.12.24.
  EXPECT_EQ(platform::read_file(dir / "service/rulesets/geosite-cn.srs"), third);
}

TEST_F(TunTest, OnlyACurrentServiceIsAskedToStartAndOnlyThenToStop) {
  refused = Cmd::start;
  EXPECT_EQ(connect_error(), "启动内核失败（sing-box 1.13.2）");
  // The exchange also empties the list for the next cases. A refused start is followed by a stop.
  EXPECT_THAT(std::exchange(asked, {}), ElementsAre(Cmd::version, Cmd::start, Cmd::stop));
  protocol.reset();
  EXPECT_EQ(connect_error(), "系统服务需要更新，请到设置里重新安装");
  refused = Cmd::version;
  EXPECT_EQ(connect_error(), "系统服务未响应，请重新安装系统服务或关闭 TUN 模式");
  // From here on the replaced handlers record nothing, so `asked` keeps what the two cases before
  // them added.
  machine.service_request = [](const ipc::Request&) -> ipc::Response { throw ipc::OutdatedService{}; };
  EXPECT_EQ(connect_error(), "系统服务需要更新，请到设置里重新安装");
  EXPECT_THAT(logged.lines(), Contains("service protocol below v3 required: it refused the handshake"));
  machine.service_request = [](const ipc::Request&) -> ipc::Response { throw ipc::PortTaken{"另一个程序"}; };
  EXPECT_EQ(connect_error(), "另一个程序");
  fs::remove(ipc::token_path());
  EXPECT_EQ(connect_error(), "TUN 模式需要先安装系统服务（设置 → TUN 模式）");
  // One version request comes from the missing protocol and one from the refused version. Neither
  // case went on to a start, and so neither sent a stop.
  EXPECT_THAT(asked, ElementsAre(Cmd::version, Cmd::version));
}

TEST_F(TunTest, ARestartTakesOverTheRunningCoreEvenFromAPlainSessionFile) {
  const Session session = connect_and_crash();
  // Written directly, because `write_session` would protect the secret; reading has to accept a
  // plain one as well.
  platform::write_file(dir / "session.json", compact(encode(session)));
  connection.resume();
  EXPECT_EQ(runtime().phase, ConnectionPhase::connected);
  EXPECT_EQ(runtime().mixed_port, session.mixed_port);
  EXPECT_EQ(runtime().core_version, "1.13.2");
  // With no start and no stop in the list, the core must be the one that was left running.
  EXPECT_THAT(asked, ElementsAre(Cmd::status, Cmd::version));
}

TEST_F(TunTest, ACoreThatDoesNotAnswerIsStoppedAndReplaced) {
  Session session = connect_and_crash();
  // The wrong secret keeps the desktop from using the core, although the service still reports it
  // as running.
  session.api_secret = "another";
  write_session(dir.path(), session);
  connection.resume();
  EXPECT_THAT(logged.lines(), Contains("stale TUN session found, cleaning up"));
  // The old core is stopped before the new one is started. Just the first four commands are
  // compared, so later requests do not matter.
  EXPECT_THAT(std::span{asked}.first(4), ElementsAre(Cmd::status, Cmd::stop, Cmd::version, Cmd::start));
  EXPECT_EQ(runtime().phase, ConnectionPhase::connected);
}

TEST_F(TunTest, TheCleanUpLeavesANewerConnectionAlone) {
  connection.start_connection();
  // A stale record beside a live connection: `resume` must not act on it, or it would stop the
  // core in use.
  write_session(dir.path(), {.api_port = runtime().api_port, .api_secret = "stale"});
  asked.clear();
  connection.resume();
  EXPECT_THAT(asked, testing::IsEmpty());
}

TEST_F(TunTest, TheStatusTellsAnOldOrClosedServiceFromASilentOne) {
  protocol.reset();
  // A service that answers without a protocol still gives its version and counts as running, but
  // needs an update.
  EXPECT_EQ(query_service_status(machine), (ServiceStatus{true, true, "1.1.1", false, true}));
  refused = Cmd::version;
  EXPECT_EQ(query_service_status(machine), (ServiceStatus{.installed = true}));
  // A denied token means installed and in need of an update but not running, whereas an outdated
  // service counts as running.
  machine.service_request = [](const ipc::Request&) -> ipc::Response { throw ipc::TokenDenied{"denied"}; };
  EXPECT_EQ(query_service_status(machine), (ServiceStatus{.installed = true, .needs_update = true}));
  machine.service_request = [](const ipc::Request&) -> ipc::Response { throw ipc::OutdatedService{}; };
  EXPECT_EQ(query_service_status(machine),
            (ServiceStatus{.installed = true, .running = true, .needs_update = true}));
  fs::remove(ipc::token_path());
  EXPECT_EQ(query_service_status(machine), ServiceStatus{});
}

TEST_F(TunTest, AFailedElevationChangesNothing) {
  // The first case carries no text, so the exit code alone decides; in the second the code is an
  // ordinary failure and the text decides.
  const std::pair<platform::CommandResult, const char*> cases[] = {
      {{.exit_code = 1223}, "已取消授权"},
      {{.exit_code = 1, .errors = "操作已被用户取消。"}, "已取消授权"},
  };
  for (const auto& [result, text] : cases) {
    // The copy lets the stored function outlive this round of the loop.
    machine.run_elevated = [result = result](auto&&...) { return result; };
    EXPECT_EQ(error_of([&] { install_service(state, machine); }), text);
    EXPECT_EQ(error_of([&] { uninstall_service(state, machine, connection); }), text);
  }
  // What the service program said is a detail behind the words, never the words themselves.
  machine.run_elevated = [](auto&&...) {
    // The leading space and the line ending are trimmed before the text goes into the message.
    return platform::CommandResult{.exit_code = 1, .errors = " 错误：创建服务目录失败: Not a directory\r\n"};
  };
  EXPECT_EQ(chain_of_failure([&] { install_service(state, machine); }),
            "系统服务没有装好。重启电脑后再试一次；还不行就重新安装 Zelvik: 退出码 "
            "1：错误：创建服务目录失败: Not a directory");
  EXPECT_EQ(error_of([&] { uninstall_service(state, machine, connection); }),
            "系统服务没有卸载掉。重启电脑后再试一次");
  // Both values are changed after the elevated run has succeeded, so a failure leaves them as they
  // were.
  EXPECT_TRUE(state.settings.snapshot().tun);
  EXPECT_FALSE(runtime().service.installed);

  // The missing file is reported although `run_elevated` would still fail, which shows that the
  // check comes first.
  fs::remove(machine.program(core_program_name));
  EXPECT_EQ(error_of([&] { install_service(state, machine); }),
            fmt::format("缺少文件 {}（请重新安装应用）", machine.program(core_program_name)));
}

TEST_F(TunTest, AnInstallIsNotDoneUntilTheServiceAnswers) {
  // The fixture's own clock really sleeps through pauses under one second, which would take 20 s
  // here. On the manual clock the 500 ms pauses pass as the test advances it.
  Machine hurried{clock.manual};
  hurried.program_folder = machine.program_folder;
  hurried.run_elevated = [](auto&&...) { return platform::CommandResult{}; };
  // The copied handler still refers to this fixture, so `refused` applies to this machine too.
  hurried.service_request = machine.service_request;
  refused = Cmd::version;
  // Runs on another thread, since the install blocks in its pauses until this one moves the clock.
  auto failure =
      std::async(std::launch::async, [&] { return error_of([&] { install_service(state, hurried); }); });
  ASSERT_TRUE(ticks_until([&] { return failure.wait_for(0s) == std::future_status::ready; }));
  EXPECT_EQ(failure.get(), fmt::format("系统服务已安装但未响应，请查看 {}", dir / "service/service.log"));
}

TEST_F(TunTest, AnUninstallDisconnectsFirstAndCanUseTheServicesOwnCopy) {
  connection.start_connection();
  // Without the shipped program, the uninstall has to fall back to the installed copy.
  fs::remove(machine.program(service_program_name));
  machine.run_elevated = [&](const fs::path& program, const auto& arguments) {
    EXPECT_EQ(program, installed_service_program());
    EXPECT_THAT(arguments, ElementsAre("uninstall"));
    // Checked inside the elevated call, which proves that the core had ended before the service
    // was removed.
    EXPECT_FALSE(core);
    return platform::CommandResult{};
  };
  uninstall_service(state, machine, connection);
  EXPECT_FALSE(state.settings.snapshot().tun);
}

TEST_F(TunTest, TheServicesLogIsReadFromItsEndWhateverItHolds) {
  EXPECT_THAT(service_core_log_tail(6), testing::IsEmpty());
  // One line of 1 MiB, then a Windows line ending, a byte that is not valid UTF-8 and a plain
  // line.
  platform::write_file(dir / "service/core.log", std::string(1 << 20, 'x') + "\none\r\n\xff two\nthree\n");
  EXPECT_THAT(service_core_log_tail(2), ElementsAre("[core] \uFFFD two", "[core] three"));
  // Six lines are asked for and three come back: the huge first line is left out.
  EXPECT_EQ(service_core_log_tail(6).size(), 3u);
}

}  // namespace
}  // namespace zelvik::proxy
