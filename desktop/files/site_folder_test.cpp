/*
 * Builds small folders in the test's home and checks what prepare_site takes, skips, links and
 * refuses, and that read_site_file notices a swapped file. Refusals are compared by their text, so
 * rewording a message in site_folder.cpp means changing it here too.
 */
#include "desktop/files/site_folder.h"

#include "desktop/files/testing/files_test.h"

namespace zelvik::files {
namespace {

using testing::ElementsAre;
using testing::EndsWith;
using testing::StartsWith;

// Equal to max_file_size, so a file of this size is taken and one byte more is not.
constexpr std::uint64_t largest_file = 10'485'760;

using SiteFolder = FilesTest;

std::vector<std::string> paths_of(const PreparedSite& site) {
  std::vector<std::string> paths;
  for (const SiteFile& file : site.files) paths.push_back(file.path);
  return paths;
}

TEST_F(SiteFolder, TakesWebFilesAndListsWhatItLeavesOut) {
  for (const char* name :
       {"index.html", "a.css", "B.JS", "img/图.png", "简历.docx", "Makefile", ".env", ".git/x.js",
        "node_modules/x.js", "1/2/3/4/5/6/7/8/in.txt", "1/2/3/4/5/6/7/8/9/out.txt"}) {
    put(fmt::format("站/{}", name));
  }
  put_padded("站/media/film.mp4", largest_file + 1);
  put_padded("站/media/song.mp3", largest_file);
  // 66 characters of three bytes and ".md" make 201 bytes, one more than a path may have.
  const std::string long_name = fmt::format("{:一<66}.md", "");
  put("站/" + long_name);

  const PreparedSite site = prepare_site("~/站");
  // The order is by bytes: digits, then capitals, then small letters. The dot files, node_modules
  // and the file nine folders deep appear in neither list.
  EXPECT_THAT(paths_of(site), ElementsAre("1/2/3/4/5/6/7/8/in.txt", "B.JS", "a.css", "img/图.png",
                                          "index.html", "media/song.mp3"));
  EXPECT_THAT(site.skipped, ElementsAre("Makefile", "media/film.mp4（超过 10 MB）", long_name, "简历.docx"));
  // The song and five files of one byte each.
  EXPECT_EQ(site.bytes, largest_file + 5);
}

TEST_F(SiteFolder, ChosenPageIsLinkedOrAlsoBecomesTheIndex) {
  const std::string page = put("s/z.HTM", "page");
  const PreparedSite alone = prepare_site(page);
  // The four bytes of the page appear under both names and count twice, which gives the 8 below.
  EXPECT_EQ(compact(encode(alone.files)), R"([{"path":"z.HTM","size":4},{"path":"index.html","size":4}])");
  EXPECT_EQ(std::tie(alone.entry, alone.link, alone.bytes), std::tuple("z.HTM", "", 8u));

  EXPECT_EQ(prepare_site(put("s/index.html")).link, "");
  // The folder now has an index.html, so the same page is no longer copied and gets a link
  // instead.
  EXPECT_EQ(prepare_site(page).link, "z.HTM");
}

TEST_F(SiteFolder, RefusesWhatIsNoSiteOrFarTooMuch) {
  const auto refusal = [](const std::string& target) { return error_of([&] { prepare_site(target); }); };
  EXPECT_EQ(refusal(path("gone")), "找不到 " + path("gone"));
  // With no cause behind the text: nothing was opened to find out.
  for (const char* elsewhere : {R"(\\.\pipe\zelvik-test)", "//?/GLOBALROOT/Device/Null", R"(\\nas\site)",
                                R"(\\.\C:\..\UNC\nas\site)"}) {
    try {
      prepare_site(elsewhere);
      ADD_FAILURE() << elsewhere;
    } catch (const Error& error) {
      EXPECT_EQ(error.chain(), fmt::format("不发布网络上的文件：{}", elsewhere));
    }
  }
  EXPECT_EQ(refusal(put("s/a.txt")), "只能发布网页（.html 文件），或者网页所在的文件夹");
  EXPECT_THAT(refusal(path("s")), EndsWith("s 里没有 index.html（网站的首页）"));
  EXPECT_THAT(refusal(put("in-home.html")), StartsWith("不能把整个 "));
  EXPECT_THAT(refusal(to_utf8(dir.path().root_path())), StartsWith("不能把整个 "));

  put_padded("big/a.png", largest_file);
  put_padded("big/b.png", largest_file);
  // The two pictures make exactly 20 MB, which is allowed. The small page goes over the limit,
  // though the rounded figure still reads 20.0.
  EXPECT_EQ(refusal(put("big/index.html")), "一共 20.0 MB，超过 20 MB 了。图片、视频压一压再发布");

  for (int number = 0; number < 300; ++number) put(fmt::format("many/{}.html", number));
  // The 300 pages pass the walk, and the added index.html makes 301 in check_limits. With a real
  // index.html the walk itself meets file 301, hence the other message below.
  EXPECT_EQ(refusal(path("many/0.html")), "文件太多了（301 个，最多 300 个）。把网页单独放一个文件夹再发布");
  EXPECT_EQ(refusal(put("many/index.html")), "文件太多了（超过 300 个）。把网页单独放一个文件夹再发布");
}

TEST_F(SiteFolder, FindsTheDataSetsThatPagesAndScriptsUse) {
  // The escapes, in capitals or small letters, decode to 报名. A name ends at the question mark.
  put("s/a.js", "fetch('/_api/data/guest-book?limit=5'); post(`/_api/data/%E6%8A%A5%e5%90%8D`)");
  put("s/b.css", "/_api/data/style");
  put("s/d.mjs", "'/_api/data/किताब' '/_api/data/สมาชิก' '/_api/data/Ⅻ_1'");
  // The broken byte costs the whole file, so "broken" is not found, just as "style" is not, since
  // CSS is not scanned.
  put("s/c.js", "/_api/data/broken \xff");
  // Only 留言 is new here: guest-book is known already, and the rest are an escaped slash, an empty
  // name, bad escapes and a name of 41 characters.
  put("s/index.html", fmt::format("/_api/data/留言。/_api/data/guest-book /_api/data/a%2Fb '/_api/data/' "
                                  "/_api/data/50% /_api/data/%ff /_api/data/{:x<41}",
                                  ""));
  EXPECT_THAT(prepare_site(path("s")).sets,
              ElementsAre("guest-book", "报名", "किताब", "สมาชิก", "Ⅻ_1", "留言"));
}

TEST_F(SiteFolder, NeverFollowsALinkNotEvenOneMadeAfterPreparing) {
  put("private/secret.txt", "1234");
  put("s/index.html", "page");
  if (!link("s/secret.txt", "private/secret.txt") || !link("s/private", "private")) GTEST_SKIP();
  const PreparedSite site = prepare_site(path("s"));
  ASSERT_THAT(paths_of(site), ElementsAre("index.html"));

  // The link takes the place of index.html and leads to a file that also has four bytes, so the
  // size agrees and only the resolved path gives it away.
  platform::replace_file(dir / "s/secret.txt", dir / "s/index.html");
  EXPECT_EQ(error_of([&] { read_site_file(site.files[0]); }), "「index.html」在发布的时候被改了，再发布一次");
}

}  // namespace
}  // namespace zelvik::files
