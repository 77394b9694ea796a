#include "desktop/assistant/browser_profile.h"

#include <thread>

#include "base/encoding.h"
#include "base/testing/manual_clock.h"
#include "desktop/assistant/testing/fixture.h"

namespace zelvik::assistant {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;

class BrowserProfileTest : public AssistantTest {
 protected:
  void prepare() { prepare_browser_profile(dir / "browser", dir / "local", "d:\\work\\", clock); }

  ManualClock clock;
  const std::string old_profile =
      "local/ms-playwright-mcp/mcp-chrome-" + to_hex(sha256("D:\\work")).substr(0, 7);
  const fs::path old_state = put(old_profile + "/Local State", "signed in");
};

TEST_F(BrowserProfileTest, AdoptsTheOldProfileHoweverTheFolderWasSpelt) {
  platform::create_folder(dir / "browser");
  prepare();
  EXPECT_EQ(platform::read_file(dir / "browser/Local State"), "signed in");
  EXPECT_FALSE(platform::path_exists(old_state));
}

TEST_F(BrowserProfileTest, NeverReplacesWhatIsInTheNewFolder) {
  put("browser/something");
  prepare();
  EXPECT_TRUE(platform::path_exists(old_state));
  EXPECT_THAT(logged.lines(), ElementsAre(HasSubstr("里已经有东西，以前的没搬")));
}

TEST_F(BrowserProfileTest, LeavesAProfileThatStaysInUse) {
  platform::create_folder(dir / (old_profile + "/lockfile"));  // Like a held file, it cannot be opened.
  std::thread starting{[&] { prepare(); }};
  clock.await_sleepers();
  clock.advance(4s);
  starting.join();
  EXPECT_TRUE(platform::path_exists(old_state));
  EXPECT_TRUE(fs::is_directory(dir / "browser"));
  EXPECT_THAT(logged.lines(), ElementsAre(HasSubstr("还开着，没搬")));
}

}  // namespace
}  // namespace zelvik::assistant
