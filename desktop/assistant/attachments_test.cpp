/*
 * Checks how names are cleaned, how pastes and downloads are stored, and how paths are classified.
 * The name tests are plain tables of given and expected text. The others work in the fixture's
 * folder and compare the files, error texts and log lines that result.
 */
#include "desktop/assistant/attachments.h"

#include "base/encoding.h"
#include "desktop/assistant/file_names.h"
#include "desktop/assistant/save_download.h"
#include "desktop/assistant/testing/fixture.h"

namespace zelvik::assistant {
namespace {

using namespace std::string_literals;
using AttachmentsTest = AssistantTest;
using DownloadsTest = AssistantTest;

std::string repeated(std::string_view piece, int times) {
  std::string text;
  while (times--) text += piece;
  return text;
}

std::string encoded_bytes(std::size_t count) { return base64_encode(std::string(count, 'x')); }

TEST(FileNames, AnAttachmentKeepsOnlyASafeLastName) {
  // The last two cases show the limit of 120 characters. 194 characters and ".abcde" are 200, and
  // the stem is cut to 114 so that the six of the extension fit. The twelve of ".abcdefghijk" are
  // too long to be kept as an extension, so the name is simply cut at 120. COM10 stays as it is
  // because it is not a reserved device name.
  const std::pair<std::string, std::string> cases[] = {
      {"..\\..\\notes.txt", "notes.txt"},
      {"a/b/", "粘贴的文件"},
      {" a<b>:c|?*\"\t.txt .. ", "abc.txt"},
      {".profile", "粘贴的文件"},
      {"Con.tar.gz", "_Con.tar.gz"},
      {"lpt1 .txt", "_lpt1 .txt"},
      {"COM10.txt", "COM10.txt"},
      {repeated("字", 194) + ".abcde", repeated("字", 114) + ".abcde"},
      {repeated("字", 188) + ".abcdefghijk", repeated("字", 120)},
  };
  for (const auto& [given, stored] : cases) EXPECT_EQ(attachment_name(given), stored);
}

TEST(FileNames, ADownloadAlwaysHasAStemAndAnExtension) {
  // ".png" loses its leading dot, which leaves the stem "png" without an extension, and so becomes
  // "png.png".
  const std::pair<const char*, const char*> cases[] = {
      {"a/b:c.JPG", "abc.JPG"}, {"photo", "photo.png"}, {".png", "png.png"},
      {" ...", "Zelvik.png"},   {"nul", "_nul.png"},    {"..\\COM1.jpg", "_COM1.jpg"},
  };
  for (const auto& [given, stored] : cases) EXPECT_EQ(download_name(given), stored);
}

TEST_F(AttachmentsTest, StoresEachPasteApart) {
  // The data has white space around it and decodes to "hi".
  const fs::path first = save_attachment(places, " aGk=\n", "../报告.txt");
  // Empty data is stored as an empty file. The name is the same as before, but the folder is
  // another.
  const fs::path second = save_attachment(places, "", "报告.txt");
  EXPECT_EQ(platform::read_file(first), "hi");
  EXPECT_EQ(to_utf8(second.filename()), "报告.txt");
  EXPECT_EQ(first.parent_path().parent_path(), dir / "codex/attachments");

  EXPECT_EQ(save_image(places, "aGk=", ".JPEG").extension(), ".jpg");
  // The path in the extension must neither survive nor lead out of the images folder.
  const fs::path image = save_image(places, "aGk=", "/../exe");
  EXPECT_EQ(image.extension(), ".png");
  EXPECT_EQ(image.parent_path(), dir / "codex/images");
}

TEST_F(AttachmentsTest, RefusesBadOrOversizedContentBeforeCreatingAnything) {
  // One byte over the limit for pictures.
  const std::string large_image = encoded_bytes((20 << 20) + 1);
  // Refused because its padding is missing.
  EXPECT_EQ(error_of([&] { save_attachment(places, "aGk", "a"); }), "文件数据不是合法的 base64");
  EXPECT_EQ(error_of([&] { save_image(places, "aG\nk=", ""); }), "图片数据不是合法的 base64");
  EXPECT_EQ(error_of([&] { save_download(places, "?", "a"); }), "图片数据不对");
  EXPECT_EQ(error_of([&] { save_attachment(places, encoded_bytes((25 << 20) + 1), "a"); }),
            "文件超过 25 MB，粘贴不了，请直接拖进来");
  EXPECT_EQ(error_of([&] { save_image(places, large_image, ""); }), "图片超过 20 MB");
  EXPECT_EQ(error_of([&] { save_download(places, large_image, "a"); }), "图片太大");
  // Not even the target folders may exist after a refusal.
  EXPECT_TRUE(fs::is_empty(dir.path()));
}

TEST_F(AttachmentsTest, KnowsAPathByWhatIsThere) {
  // Every case is stored as a.txt, so only the content can decide. The s suffix keeps the zero
  // byte, at which a plain literal would end. "RIFF" alone is too short to be known as a picture.
  const std::pair<std::string, PathKind> cases[] = {
      {"\xff\xd8\xff", PathKind::image},
      {"RIFF....WEBP", PathKind::image},
      {"II*\0"s, PathKind::image},
      {"RIFF", PathKind::file},
      {"", PathKind::file},
      {"....ftypheic", PathKind::file},
  };
  for (const auto& [content, kind] : cases) {
    const PathEntry entry = path_kinds({to_utf8(put("a.txt", content))}).at(0);
    EXPECT_EQ(entry.kind, kind) << content;
    EXPECT_EQ(entry.size, content.size());
  }
  // Exactly one line: only the HEIC case is worth a warning.
  EXPECT_THAT(logged.lines(), testing::ElementsAre(testing::StartsWith("HEIC 没转成 JPG")));
  // The last path seems to start at a drive, but its ".." steps back from there to a network
  // share, so it is denied.
  EXPECT_EQ(compact(encode(path_kinds({".", "~/no such thing", "//./C:/../UNC/nas/a.png"}))),
            R"([{"path":".","kind":"folder","size":0},{"path":"~/no such thing","kind":"missing","size":0},)"
            R"({"path":"//./C:/../UNC/nas/a.png","kind":"denied","size":0}])");
}

TEST_F(DownloadsTest, NeverReplacesAFile) {
  const std::string source = to_utf8(put("猫.tar.png", "copied"));
  EXPECT_EQ(save_download(places, "aGk=", "猫.tar.png"), dir / "下载/猫.tar.png");
  // The number goes before the last extension only, so ".tar" counts as part of the stem.
  EXPECT_EQ(export_image(places, source), dir / "下载/猫.tar 2.png");
  // Both earlier names are taken, so the count goes on to 3.
  EXPECT_EQ(save_download(places, "", "猫.tar.png"), dir / "下载/猫.tar 3.png");
  EXPECT_EQ(platform::read_file(dir / "下载/猫.tar.png"), "hi");
  EXPECT_EQ(platform::read_file(dir / "下载/猫.tar 2.png"), "copied");
}

TEST_F(DownloadsTest, ExportsOnlyAFileWithAFullPath) {
  EXPECT_EQ(error_of([&] { export_image(places, "a.png"); }), "需要绝对路径：a.png");
  // A full path by its form, yet it leads to a network share in the same way.
  EXPECT_EQ(error_of([&] { export_image(places, R"(\\.\C:\..\UNC\nas\a.png)"); }),
            R"(不读网络上的文件：\\.\C:\..\UNC\nas\a.png)");
  // A folder exists but is no file, and gets the same answer as a missing one.
  EXPECT_EQ(error_of([&] { export_image(places, to_utf8(dir.path())); }),
            fmt::format("文件不存在：{}", dir.path()));
}

}  // namespace
}  // namespace zelvik::assistant
