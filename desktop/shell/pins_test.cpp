/*
 * Pins sessions into temporary data and desktop folders and reads back the shortcuts and icons.
 * The cases cover names, who owns a file on the desktop, the byte layout of the icon, and refusals
 * that must leave the desktop empty.
 */
#include "desktop/shell/pins.h"

#include <gtest/gtest.h>

#include "base/encoding.h"
#include "base/image.h"
#include "base/testing/helpers.h"
#include "platform/files.h"
#include "platform/shortcut.h"

namespace zelvik::shell {
namespace {

// In the second case the backslashes, the line break and the wide space all separate words, which
// gives ".. .. 启动 项."; then the dots and spaces at both ends go.
TEST(ShortcutName, IsOneThatAFileMayHave) {
  const std::pair<std::string, std::string> cases[]{
      {"周报: 3/4?", "周报 3 4"},
      {"..\\..\\启动\n\u3000项. ", "启动 项"},
      {" ... ", "Zelvik 会话"},
      {std::string(58, 'a') + "。 后面的", std::string(58, 'a') + "。"},
  };
  for (const auto& [name, expected] : cases) EXPECT_EQ(shortcut_name(name), expected);
}

class PinsTest : public testing::Test {
 protected:
  fs::path on_desktop(std::string name) const {
    return desktop / name.append(platform::shortcut_extension());
  }

  TempDir data;
  TempDir desktop;
  Pins pins{data.path(), desktop.path()};
  // Both bytes of the picture are 90, so every scaled copy must still begin with 90.
  const std::string picture = "data:image/png;base64," + base64_encode(encode_png({2, 1, 1, 1, {90, 90}}));
};

TEST_F(PinsTest, ReplacesOnlyItsOwnShortcut) {
  EXPECT_EQ(pins.pin_session("one", "周报", picture), on_desktop("周报"));
  // This file holds no shortcut, so session "two" has to pass over it and take number 3.
  platform::write_file(on_desktop("周报 2"), "the user's own");
  EXPECT_EQ(pins.pin_session("two", "周报", picture), on_desktop("周报 3"));
  EXPECT_EQ(pins.pin_session("one", "周报", picture), on_desktop("周报"));

  EXPECT_EQ(platform::read_shortcut_arguments(on_desktop("周报 3")), "--session two");
  EXPECT_EQ(platform::read_file(on_desktop("周报 2")), "the user's own");

  // The bare name and numbers 2 and 3 are taken already, so this fills every name up to the last.
  for (int number = 4; number <= 49; ++number)
    platform::write_file(on_desktop(fmt::format("周报 {}", number)), "");
  EXPECT_EQ(error_of([&] { pins.pin_session("three", "周报", picture); }), "桌面上同名的快捷方式太多了");
}

TEST_F(PinsTest, WritesAnIconOfSevenPictures) {
  pins.pin_session("one", "周报", picture);
  const std::string icon = platform::read_file(data / "pins/one.ico");
  const auto byte = [&](std::size_t at) { return std::size_t{static_cast<unsigned char>(icon.at(at))}; };
  // Six bytes of header with a count of 7, then the first entry up to its length field: side 16
  // twice, no palette, one plane, 32 bits.
  EXPECT_EQ(to_hex(icon.substr(0, 14)), "0000010007001010000001002000");

  // The first entry follows the header, and the first image follows all seven entries: 6 + 7 * 16
  // = 118.
  std::size_t entry = 6;
  std::size_t offset = 118;
  for (const std::size_t size : {16, 24, 32, 48, 64, 128, 256}) {
    EXPECT_EQ(byte(entry), size % 256);
    // Only the two low bytes of each four-byte field are read, which is enough while the values
    // stay below 65536. A wrong offset ends the test here, since the bytes there would be no PNG.
    ASSERT_EQ(byte(entry + 12) + 256 * byte(entry + 13), offset);
    const std::size_t length = byte(entry + 8) + 256 * byte(entry + 9);
    const Image image = decode_png(icon.substr(offset, length));
    EXPECT_EQ(std::tuple(image.width, image.height, image.channels, image.bytes[0]),
              std::tuple(size, size, 4u, 90));
    entry += 16;
    offset += length;
  }
  // The last image must end where the file ends, with nothing left over.
  EXPECT_EQ(offset, icon.size());
}

TEST_F(PinsTest, BadInputLeavesTheDesktopAlone) {
  const auto refusal = [&](const std::string& id, const std::string& png) {
    return error_of([&] { pins.pin_session(id, "周报", png); });
  };
  const auto zeros = [](std::size_t count) { return base64_encode(std::string(count, '\0')); };
  EXPECT_EQ(refusal("../x", picture), "会话 id 不对");
  EXPECT_EQ(refusal("one", "data:,not base64"), "图标数据不对");
  // 8'388'608 bytes is exactly the limit, so that input gets as far as the PNG decoder; one byte
  // more is refused for its size.
  EXPECT_EQ(refusal("one", zeros(8'388'608)), "图标不是 PNG");
  EXPECT_EQ(refusal("one", zeros(8'388'609)), "图标太大了");
  EXPECT_TRUE(fs::is_empty(desktop.path()));
}

}  // namespace
}  // namespace zelvik::shell
