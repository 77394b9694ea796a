/*
 * Checks the store against a real settings.json: what loading accepts, how the key is stored, and
 * that failed or racing updates leave memory and disk in step.
 */
#include "desktop/state/settings.h"

#include <thread>

#include "base/testing/helpers.h"
#include "platform/files.h"

namespace zelvik {
namespace {

using testing::HasSubstr;

class SettingsTest : public testing::Test {
 protected:
  // Uses a new store each time, because the file is read only at construction.
  Settings load(std::string_view text) {
    platform::write_file(path, text);
    return SettingsStore{path}.snapshot();
  }

  TempDir dir;
  CapturedLog logged;
  const fs::path path = dir / "settings.json";
};

TEST_F(SettingsTest, AMissingKeyTakesItsDefaultButABrokenFileIsRejectedWhole) {
  // Fields declared with `field` may be absent, and the unknown key is passed over without a log
  // line.
  EXPECT_EQ(load(R"({"assistant":{"model":"m"},"unknown":1})"), (Settings{.assistant = {.model = "m"}}));
  EXPECT_THAT(logged.lines(), testing::IsEmpty());

  // The fields of "computer" are `required`, so one absent field rejects the file, and the valid
  // "tun" is lost with it.
  EXPECT_EQ(load(R"({"tun":true,"computer":{"enabled":false}})"), Settings{});
  EXPECT_THAT(logged.lines(), testing::ElementsAre(HasSubstr("missing field `full_tools`")));
  // A million open brackets: nesting this deep has to end as a broken file, not exhaust the stack.
  EXPECT_EQ(load(std::string(1'000'000, '[')), Settings{});
}

TEST_F(SettingsTest, ABrokenFileIsKeptBesideAndTheStoreSaysThatItStartedAfresh) {
  platform::write_file(path, R"({"tun": tru)");
  const SettingsStore store{path};
  EXPECT_TRUE(store.was_reset());
  EXPECT_EQ(platform::read_file(dir / "settings.json.broken"), R"({"tun": tru)");
  // The broken file was moved, not copied, so no settings.json is left until the next update.
  EXPECT_FALSE(platform::path_exists(path));

  platform::write_file(path, "{}");
  EXPECT_FALSE(SettingsStore{path}.was_reset());
  // A good load leaves the file that was set aside earlier as it is.
  EXPECT_EQ(platform::read_file(dir / "settings.json.broken"), R"({"tun": tru)");
}

TEST_F(SettingsTest, APlainKeyIsReadAndWrittenProtected) {
  EXPECT_EQ(load(R"({"assistant":{"api_key":"sk-plain"}})").assistant.api_key, "sk-plain");
  // Even a change that does nothing writes the file, which is what turns the plain key into a
  // protected one.
  SettingsStore{path}.update([](Settings&) {});

  const std::string stored = platform::read_file(path);
  EXPECT_THAT(stored, testing::StartsWith("{\n  \"autostart\": false,"));
  EXPECT_THAT(stored, testing::Not(HasSubstr("sk-plain")));
  EXPECT_EQ(SettingsStore{path}.snapshot().assistant.api_key, "sk-plain");
}

TEST_F(SettingsTest, AFailedWriteChangesNothing) {
  // The folder does not exist: loading gives the defaults, but the write fails at settings.tmp,
  // before memory is touched.
  SettingsStore store{dir / "absent/settings.json"};
  EXPECT_EQ(error_of([&] { store.update([](Settings& settings) { settings.tun = true; }); }),
            fmt::format("write {}", dir / "absent/settings.tmp"));
  EXPECT_EQ(store.snapshot(), Settings{});
}

TEST_F(SettingsTest, WritersThatRaceLoseNoChangeAndLeaveDiskAndMemoryAlike) {
  SettingsStore store{path};
  {
    // The jthreads join when this scope closes, so all 16 updates are done before the checks.
    std::vector<std::jthread> writers;
    for (int count = 0; count < 16; ++count) {
      writers.emplace_back([&] { store.update([](Settings& settings) { ++settings.mixed_port; }); });
    }
  }
  // 17890 + 16 = 17906; a lost update would leave it lower.
  EXPECT_EQ(store.snapshot().mixed_port, DEFAULT_MIXED_PORT + 16);
  EXPECT_EQ(SettingsStore{path}.snapshot(), store.snapshot());
}

}  // namespace
}  // namespace zelvik
