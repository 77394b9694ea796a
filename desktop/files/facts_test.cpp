/*
 * Runs the path facts and the two preview readers against small files that put writes under the
 * test's home, so the same file can be asked for by its full path or through ~. Facts tests
 * compare kinds, encoded keys and folder counts. Preview tests compare base64 text or the exact
 * words of a refusal, and the chosen sizes sit at or just past a limit to fix which check answers
 * first.
 */
#include "desktop/files/facts.h"

#include "desktop/files/preview.h"
#include "desktop/files/testing/files_test.h"

namespace zelvik::files {
namespace {

using testing::ElementsAre;
using testing::StartsWith;

using Facts = FilesTest;
using Preview = FilesTest;

TEST_F(Facts, KindComesFromTheFirstBytesBeforeTheName) {
  // Bytes win where they are recognised: a PNG named a.txt is an image. Where they are not, svg
  // and bmp names still count as images, but gif and pdf names do not. The length 4 in case i is
  // needed because a plain literal would end at its zero byte.
  const std::tuple<std::string, std::string, PathKind> cases[] = {
      {"a.txt", png_bytes, PathKind::image},
      {"b.gif", "GIF", PathKind::file},
      {"c.SVG", "", PathKind::image},
      {"d", "%PDF-1.7", PathKind::pdf},
      {"e.bmp", "%PDF-1.7", PathKind::image},
      {"f.pdf", "%PDF 1", PathKind::file},
      {"g", "RIFF1234WEBPVP8 ", PathKind::image},
      {"h", "RIFF1234WAVEfmt ", PathKind::file},
      {"i", {"MM\0*", 4}, PathKind::image},
      {"j", "MMX*", PathKind::file},
  };
  for (const auto& [name, bytes, kind] : cases) EXPECT_EQ(preview_path(put(name, bytes)).kind, kind) << name;
}

TEST_F(Facts, KeepThePathAsAskedAndOnlyTheKeysThatApply) {
  put("笔记.txt", "12345");
  const auto facts = file_info({"~/笔记.txt", "~/gone", "", "//host/share/a.png"});
  // An optional that is unset leaves no key behind, so a file has neither items nor images. The
  // size 5 is the five bytes of "12345".
  EXPECT_EQ(compact(encode(facts[0])),
            fmt::format(R"({{"kind":"file","mtime":{},"name":"笔记.txt","path":"~/笔记.txt","size":5}})",
                        *facts[0].mtime));
  // The text above borrows mtime from the result itself, so only this line checks its value:
  // milliseconds, within ten minutes of now.
  EXPECT_NEAR(*facts[0].mtime, unix_millis_now(), 600'000);
  EXPECT_EQ(compact(encode(facts[1])), R"({"kind":"missing","name":"gone","path":"~/gone"})");
  EXPECT_EQ(compact(encode(facts[2])), R"({"kind":"missing","name":"","path":""})");
  EXPECT_EQ(compact(encode(facts[3])), R"({"kind":"denied","name":"a.png","path":"//host/share/a.png"})");
}

TEST_F(Facts, FolderShowsItsFirstFourRealPictures) {
  // The hidden .0.png is not counted. The folder 0.png is counted, but is no picture despite its
  // name.
  for (const char* name : {"f.webp", "e.gif", "d.jpg", "b.png", ".0.png", "0.png/inside"}) {
    put(fmt::format("图/{}", name), png_bytes);
  }
  put("图/a.png", "text");
  put("图/C.svg");
  const FileFacts facts = preview_path(path("图"));
  // Seven visible entries: f.webp, e.gif, d.jpg, b.png, the folder 0.png, a.png and C.svg.
  EXPECT_EQ(facts.items, 7);
  // Capital C sorts before small b. The text in a.png rules it out, and f.webp would be the fifth
  // picture.
  EXPECT_THAT(*facts.images,
              ElementsAre(dir / "图/C.svg", dir / "图/b.png", dir / "图/d.jpg", dir / "图/e.gif"));
  EXPECT_EQ(preview_path(path("图") + "/").name, "图");
}

TEST_F(Facts, CountingStopsAtTwoThousand) {
  for (int number = 0; number < 2000; ++number) put(fmt::format("many/{}", number), "");
  // Exactly 2000 entries still count as complete; the next one leaves items at 2000 and only turns
  // more to true.
  EXPECT_EQ(preview_path(path("many")).more, false);
  put("many/one more");
  const FileFacts facts = preview_path(path("many"));
  EXPECT_EQ(facts.items, 2000);
  EXPECT_EQ(facts.more, true);
}

TEST_F(Preview, ImageTypeComesFromTheSignatureThenTheExtension) {
  put("photo.gif", png_bytes);
  EXPECT_EQ(read_image("~/photo.gif"), "data:image/png;base64,iVBORw0KGgo=");
  EXPECT_EQ(read_image(put("empty.SVG", "")), "data:image/svg+xml;base64,");
  // 26'214'400 bytes is 25 * 1024 * 1024, the largest size accepted. AAAA encodes three zero
  // bytes, which match no signature, so the extension gives the type.
  EXPECT_THAT(read_image(put_padded("largest.jpeg", 26'214'400)), StartsWith("data:image/jpeg;base64,AAAA"));
}

TEST_F(Preview, ImageRefusals) {
  const std::pair<std::string, std::string> cases[] = {
      {"pics/a.png", "需要绝对路径：pics/a.png"},
      {path("gone.png"), "读取 " + path("gone.png")},
      {put("a.tif"), "不是图片文件：" + path("a.tif")},
      {put_padded("large.txt", 26'214'401), "图片超过 25 MB，请直接打开文件"},
  };
  for (const auto& [given, error] : cases)
    EXPECT_EQ(error_of([&given = given] { read_image(given); }), error);
}

TEST_F(Preview, PdfIsJudgedByItsHeaderBeforeItsSize) {
  EXPECT_EQ(read_pdf(put("a.txt", "%PDF-1")), "JVBERi0x");
  // Four bytes lack the dash of the header, path("") is a folder, and the last file is over the
  // size limit but is refused for its missing header first.
  for (const std::string& other : {put("short.pdf", "%PDF"), path(""), put_padded("large.pdf", 50'000'000)}) {
    EXPECT_EQ(error_of([&] { read_pdf(other); }), "不是 PDF：" + other);
  }
  EXPECT_EQ(error_of([&] { read_pdf(put_padded("b.pdf", 41'943'041, "%PDF-")); }),
            "PDF 超过 40 MB，不出预览");
}

TEST_F(Preview, NetworkPathsAreRefusedAlsoWhenTheHomeLeadsThere) {
  // With this home, ~/a.png expands to a path on the host nas, although the path as given looks
  // local.
  const platform::ScopedEnv shared_home{"HOME", "//nas/home"};
  for (const std::string given : {R"(\\nas\docs\a.png)", "~/a.png", R"(\\.\C:\..\UNC\nas\docs\a.png)",
                                  "//./C:/../UNC/nas/docs/a.png"}) {
    EXPECT_EQ(error_of([&] { read_image(given); }), "不读网络上的文件：" + given);
    EXPECT_EQ(error_of([&] { read_pdf(given); }), "不读网络上的文件：" + given);
    EXPECT_EQ(error_of([&] { thumbnail(given); }), "不读网络上的文件");
    EXPECT_EQ(preview_path(given).kind, PathKind::denied);
  }
  EXPECT_EQ(error_of([&] { thumbnail(path("a.docx")); }), "这个系统上没有现成的缩略图");
}

}  // namespace
}  // namespace zelvik::files
