#include "desktop/shell/settings_commands.h"

#include "desktop/state/model_address.h"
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

TEST_F(SettingsCommandsTest, AStaleCopyNamingAnotherHostIsNotGivenTheAccountsKey) {
  const struct {
    bool managed;
    const char *address, *key, *stored_key;
    bool still_managed;
  } cases[] = {
      {true, "https://a/v1/", "", "account", true},
      {true, "https://b/v1", "", "", false},
      {true, "https://b/v1", "own", "own", false},
      {false, "https://b/v1", "", "account", false},
  };
  for (const auto& c : cases) {
    const AssistantConfig stored{.base_url = "https://a/v1", .api_key = "account", .managed = c.managed};
    state.settings.update([&](Settings& settings) { settings.assistant = stored; });
    Settings stale = get_settings(state);
    stale.assistant.base_url = c.address;
    stale.assistant.api_key = c.key;
    set_settings(state, connection, stale);
    const AssistantConfig now = state.settings.snapshot().assistant;
    EXPECT_EQ(now.api_key, c.stored_key) << c.address;
    EXPECT_EQ(now.managed, c.still_managed) << c.address;
    EXPECT_EQ(now.opt_out, model_address(now) != "https://a/v1") << c.address;
  }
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
