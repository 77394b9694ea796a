/*
 * Checks PNG coding and resizing by exact bytes, and refusals by their exact message. The resize
 * inputs are one pixel wide or high, so that a fault shows on which axis it lies.
 */
#include "base/image.h"

#include <gmock/gmock.h>

#include "base/encoding.h"
#include "base/testing/helpers.h"

namespace zelvik {
namespace {

using testing::ElementsAre;

/// Two pixels, half-transparent red and blue: one bit each into a palette, and interlaced.
constexpr char palette_png[] =
    "iVBORw0KGgoAAAANSUhEUgAAAAIAAAABAQMAAAG5691fAAAABlBMVEX/AAAAAP9sof2OAAAAAXRSTlOArV5bRgAAAA"
    "xJREFUeJxjYGBoAAAAhACByXXukgAAAABJRU5ErkJggg==";
/// Says that it has 100,000 by 100,000 pixels.
constexpr char huge_png[] =
    "iVBORw0KGgoAAAANSUhEUgABhqAAAYagCAYAAACoUgvIAAAACUlEQVR4nGMAAAABAAFe/335AAAAAElFTkSuQmCC";

TEST(Png, KeepsEveryLayoutThroughEncodingAndDecoding) {
  for (std::size_t channels = 1; channels <= 4; ++channels) {
    for (const std::size_t sample_size : {1, 2}) {
      // Two rows of at most 24 bytes: the last byte is 47 * 5 = 235, so no value wraps round or
      // repeats, and swapped bytes or rows show.
      Image image{3, 2, channels, sample_size, {}};
      while (image.bytes.size() < 2 * image.row_size()) image.bytes.push_back(image.bytes.size() * 5);
      EXPECT_EQ(decode_png(encode_png(image)), image) << channels << " channels of " << sample_size;
    }
  }
}

TEST(Png, ConvertsPalettesAndDeepGreyToRgba) {
  EXPECT_THAT(decode_png(base64_decode(palette_png)).bytes, ElementsAre(255, 0, 0, 128, 0, 0, 255, 255));
  // The 16-bit grey 0x8080 is 32896 of 65535, which is 128 of 255. It is repeated for the three
  // colours, with an opaque alpha.
  EXPECT_THAT(decode_png(encode_png({1, 1, 1, 2, {0x80, 0x80}}), PngLayout::rgba8).bytes,
              ElementsAre(128, 128, 128, 255));
}

TEST(Png, RefusesWhatIsNoneOrCutShortOrTooLarge) {
  EXPECT_EQ(error_of([] { decode_png("\xFF\xD8\xFF\xE0 a JPEG"); }), "Not a PNG file");
  EXPECT_EQ(error_of([] { decode_png(base64_decode(palette_png).substr(0, 75)); }), "unexpected end of data");
  EXPECT_EQ(error_of([] { decode_png(base64_decode(huge_png)); }), "the picture is too large");
}

TEST(Resize, FollowsTheLanczosKernelOnBothAxes) {
  // A step from 64 to 192 rings on either side, as a linear or cubic filter would not.
  const std::vector<std::uint8_t> step{64, 64, 64, 64, 192, 192, 192, 192};
  // Values at equal distance from the middle add up to 256, such as 51 and 205, as the step is
  // symmetric.
  const auto doubled = ElementsAre(64, 64, 64, 65, 68, 56, 51, 91, 165, 205, 200, 188, 191, 192, 192, 192);
  EXPECT_THAT(resized({8, 1, 1, 1, step}, 16, 1).bytes, doubled);
  EXPECT_THAT(resized({1, 8, 1, 1, step}, 1, 16).bytes, doubled);
  // Both pixels weigh the same: the mean of 0x1000 and 0x3002 is 0x2001, whose low byte would be
  // lost in 8 bits.
  EXPECT_THAT(resized({2, 1, 1, 2, {0x10, 0x00, 0x30, 0x02}}, 1, 1).bytes, ElementsAre(0x20, 0x01));
}

TEST(Resize, TakesNoColourFromTransparentPixels) {
  // Alpha averages to 127. The white, weighted by alpha, is divided by that same 127 and stays
  // 255, where a plain mean would darken it to 128.
  EXPECT_THAT(resized({2, 1, 4, 1, {255, 255, 255, 254, 0, 0, 0, 0}}, 1, 1).bytes,
              ElementsAre(255, 255, 255, 127));
}

}  // namespace
}  // namespace zelvik
