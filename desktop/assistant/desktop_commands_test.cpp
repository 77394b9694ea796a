#include "desktop/assistant/desktop_commands.h"

#include "desktop/assistant/testing/fixture.h"

namespace zelvik::assistant {
namespace {

using DialogsTest = AssistantTest;

TEST_F(DialogsTest, OpenInTheGivenFolderOrElseInDocuments) {
  const fs::path documents = platform::user_folder(platform::UserFolder::documents).value();
  EXPECT_EQ(assistant_pick_folder(ui, {"main"}, dir.path()), std::nullopt);
  ui.picked = {put("a.txt"), put("b.txt")};
  EXPECT_EQ(assistant_pick_images(ui, {"main"}, dir / "a.txt"), ui.picked);
  EXPECT_THAT(ui.requests(), testing::ElementsAre(fmt::format("pick 选择助手的工作目录 in {}", dir.path()),
                                                  fmt::format("pick 选择要发给助手的文件 in {}", documents)));
}

}  // namespace
}  // namespace zelvik::assistant
