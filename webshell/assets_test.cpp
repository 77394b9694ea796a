/*
 * These tests pack small files in memory and ask for them by path, comparing body, content type
 * and policy with a table. Two broken packs, one with no main page and one with bytes that do not
 * decompress, must each end in their own error.
 */
#include "webshell/assets.h"

#include <brotli/encode.h>

#include "base/testing/helpers.h"

namespace zelvik::webshell {
namespace {

std::string compressed(std::string_view bytes) {
  std::size_t size = BrotliEncoderMaxCompressedSize(bytes.size());
  std::string packed(size, '\0');
  // The size goes in as the room in the buffer and comes back as the bytes written, so the string
  // is cut to it afterwards.
  EXPECT_TRUE(BrotliEncoderCompress(BROTLI_DEFAULT_QUALITY, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC,
                                    bytes.size(), reinterpret_cast<const std::uint8_t*>(bytes.data()), &size,
                                    reinterpret_cast<std::uint8_t*>(packed.data())));
  packed.resize(size);
  return packed;
}

/// Laid out as the build packs the front end: the index, an empty line, then the files.
std::string pack_of(const std::vector<std::pair<std::string, std::string>>& files) {
  std::string index;
  std::string bodies;
  for (const auto& [path, bytes] : files) {
    const std::string packed = compressed(bytes);
    index += fmt::format("{} {} {}\n", bytes.size(), packed.size(), path);
    bodies += packed;
  }
  // Each index line ends in a line break already, so this one makes the empty line that ends the
  // index.
  return index + "\n" + bodies;
}

TEST(Assets, AnUnknownPathIsTriedAsAPageAndThenGetsTheMainPage) {
  const std::string pack = pack_of({{"/assets/app.js", "script"},
                                    {"/about.html", "about"},
                                    {"/index.html", "main"},
                                    {"/pdf/index.html", "pdf"},
                                    {"/pdf/worker.mjs", ""}});
  const Assets assets{pack};
  // An empty file still counts as found, so "/pdf/worker.mjs" does not fall back to the main page.
  // A script that does not exist gets the type of the page served in its place.
  const std::tuple<std::string_view, std::string_view, std::string_view> cases[] = {
      {"/assets/app.js", "script", "text/javascript"},
      {"/about", "about", "text/html"},
      {"/pdf", "pdf", "text/html"},
      {"/pdf/worker.mjs", "", "text/javascript"},
      {"/assets/gone.js", "main", "text/html"},
      {"/", "main", "text/html"},
      {"/about.html/x", "main", "text/html"},
  };
  for (const auto& [path, body, type] : cases) {
    const platform::WebResponse response = assets.serve(path);
    EXPECT_EQ(response.body, body) << path;
    EXPECT_EQ(response.content_type, type) << path;
    EXPECT_THAT(response.content_security_policy, testing::StartsWith("default-src 'none'; ")) << path;
  }
}

TEST(Assets, AMissingMainPageOrADamagedFileIsAnError) {
  const std::string without_main = pack_of({{"/assets/app.js", "script"}});
  EXPECT_EQ(error_of([&] { Assets{without_main}.serve("/"); }), "the front end has no main page");

  const std::string packed = compressed("main");
  // Both sizes in the index are right, so only the bytes themselves can cause the error.
  const std::string damaged =
      fmt::format("4 {} /index.html\n\n{}", packed.size(), std::string(packed.size(), 'x'));
  EXPECT_EQ(error_of([&] { Assets{damaged}.serve("/index.html"); }),
            "a packed file of the front end is damaged");
}

}  // namespace
}  // namespace zelvik::webshell
