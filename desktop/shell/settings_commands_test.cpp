#include "desktop/shell/settings_commands.h"

#include "desktop/state/testing/fixtures.h"

namespace zelvik::shell {
namespace {

using testing::ElementsAre;

class SettingsCommandsTest : public StateTest {
 protected:
  FakeConnection connection;
};

TEST_F(SettingsCommandsTest, SendingBackWhatWasReadKeepsTheKeyAndALowPortIsIgnored) {
  state.settings.update([](Settings& settings) { settings.assistant.api_key = "sk-1"; });
  const Settings before = state.settings.snapshot();

  Settings read = get_settings(state);
  EXPECT_EQ(read.assistant.api_key, "");
  read.mixed_port = 1023;
  set_settings(state, connection, read);
  EXPECT_EQ(state.settings.snapshot(), before);
}

TEST_F(SettingsCommandsTest, TunNeedsTheServiceAndOnlyAConnectionIsSwitched) {
  const Settings wanted{.mode = RoutingMode::global, .tun = true};
  EXPECT_EQ(error_of([&] { set_settings(state, connection, wanted); }), "TUN 模式需要先安装系统服务");
  EXPECT_FALSE(fs::exists(dir / "settings.json"));

  connection.has_service = true;
  set_settings(state, connection, wanted);
  EXPECT_THAT(connection.calls(), testing::IsEmpty());

  state.runtime.lock()->phase = ConnectionPhase::connected;
  set_settings(state, connection, {});
  EXPECT_THAT(connection.calls(), ElementsAre("core rule", "reconnect"));

  connection.failure = "内核不肯";
  EXPECT_EQ(error_of([&] { set_settings(state, connection, wanted); }), "内核不肯");
  EXPECT_EQ(state.settings.snapshot(), wanted);
  EXPECT_EQ(connection.calls().back(), "core global");
}

}  // namespace
}  // namespace zelvik::shell
