/*
 * Checks which requests reach the desktop when a path is opened or shown. Each test puts real
 * files in place, calls open_path_safely with a fake desktop, and compares the recorded list,
 * whose entries begin with ask, open or reveal. A preset button stands for the user's answer, and
 * a preset failure for an opener that throws.
 */
#include "desktop/files/open_path.h"

#include "desktop/files/testing/files_test.h"
#include "platform/opener.h"

namespace zelvik::files {
namespace {

using testing::ElementsAre;
using testing::StartsWith;

class OpenPath : public FilesTest {
 protected:
  /// What the desktop is asked to do, when the user answers any warning with that button.
  std::vector<std::string> opening(const std::string& given, std::optional<std::size_t> button = {},
                                   bool reveal = false) {
    // A new desktop for each call, so the list holds the requests of this call alone.
    webshell::FakeSystemUi desktop;
    desktop.pressed = button;
    open_path_safely(desktop, {"main"}, given, reveal);
    return desktop.requests();
  }
};

TEST_F(OpenPath, DocumentsAndFoldersOpenAtOnce) {
  put("tools.exe/readme");
  // Only the last extension counts, so a.exe.txt is text, and a bare exe has no extension at all.
  // The folder tools.exe is recognised as a folder before its name is judged.
  for (const std::string& given :
       {put("a.exe.txt"), put("exe"), path("tools.exe"), put("报告.PDF"), put("表.xlsx"), put("猫.jpeg"),
        put("page.html"), put("README"), put("歌.mp3")}) {
    EXPECT_THAT(opening(given), ElementsAre("open " + given));
  }
  // Showing a program in its folder does not run it, so no question is asked.
  EXPECT_THAT(opening(put("a.exe"), {}, true), ElementsAre("reveal " + path("a.exe")));
  EXPECT_EQ(error_of([&] { opening("~/gone.txt"); }), "文件不存在：" + path("gone.txt"));
}

TEST_F(OpenPath, ProgramIsRunOnlyOnTheUsersWord) {
  const std::string program = put("安装.MSI");
  const std::string warning =
      "ask "
      "「安装."
      "MSI」是一个程序或脚本，打开它会直接在这台电脑上运行。\n\n如果不是你自己要运行的，请点「取消」。";
  // The buttons count from zero in the order of the warning: 0 runs, 1 shows in the folder, 2
  // cancels.
  EXPECT_THAT(opening(program, 0), ElementsAre(warning, "open " + program));
  EXPECT_THAT(opening(program, 1), ElementsAre(warning, "reveal " + program));
  EXPECT_THAT(opening(program, 2), ElementsAre(warning));
  // A warning that ends without an answer counts as cancel.
  EXPECT_THAT(opening(program), ElementsAre(warning));
}

TEST_F(OpenPath, EveryOtherTypeAsksInWordsThatFitIt) {
  const auto warning = [](std::string_view name, std::string_view what) {
    return fmt::format("ask 「{}」{}\n\n如果不是你自己要打开的，请点「取消」。", name, what);
  };
  const std::string other =
      "不是常见的文档、图片或文本，打开它可能会运行里面的内容、改动这台电脑的设置，或者连接到别的地方。";
  const std::string macros = "是可以带宏的文档，打开时里面的宏可能会在这台电脑上运行。";
  const std::string disk = "是一个磁盘映像，打开它会把它当作一个磁盘装到这台电脑上。";
  // The first six are in none of the extension lists and so get the general words. DOCM shows that
  // case is ignored. The pairs hold references, so the three texts must outlive this array.
  const std::pair<const char*, const std::string&> cases[] = {
      {"a.theme", other}, {"a.searchConnector-ms", other},
      {"a.rdp", other},   {"a.mht", other},
      {"a.cer", other},   {"a.ppkg", other},
      {"a.xll", macros},  {"a.DOCM", macros},
      {"a.xls", macros},  {"a.iso", disk},
      {"a.vhdx", disk},
  };
  // Button 2 cancels, which leaves the warning as the only request.
  for (const auto& [name, what] : cases) EXPECT_THAT(opening(put(name), 2), ElementsAre(warning(name, what)));
  // The loop above has already created a.theme, so its path is enough here.
  const std::string theme = path("a.theme");
  EXPECT_THAT(opening(theme, 0), ElementsAre(warning("a.theme", other), "open " + theme));
  EXPECT_THAT(opening(theme, 1), ElementsAre(warning("a.theme", other), "reveal " + theme));
}

TEST_F(OpenPath, AShareIsNeitherOpenedNorShown) {
  // Both spellings begin as a device path and step back from C: to UNC, which leads to the host
  // nas.
  for (const std::string given : {R"(\\.\C:\..\UNC\nas\a.txt)", "//./C:/../UNC/nas/a.txt"}) {
    for (const bool reveal : {false, true}) {
      // The helper would lose its desktop when the call throws. This one outlives the error, so
      // the list can be checked to be empty.
      webshell::FakeSystemUi desktop;
      EXPECT_EQ(error_of([&] { open_path_safely(desktop, {"main"}, given, reveal); }),
                "不打开网络上的文件：" + given);
      EXPECT_THAT(desktop.requests(), testing::IsEmpty());
    }
  }
}

TEST_F(OpenPath, NameIsJudgedAsTheSystemReadsIt) {
  // Trailing dots and spaces are trimmed before the extension is taken, so "c.bat. ." is judged as
  // c.bat. In .cmd the only dot comes first, and what follows it still counts as the extension.
  for (const char* name : {"a.exe.", "b.exe ", "c.bat. .", ".cmd"}) {
    EXPECT_THAT(opening(put(name)), ElementsAre(StartsWith("ask "))) << name;
  }
}

TEST_F(OpenPath, LinkIsJudgedByItsTarget) {
  put("run.bat");
  // Skipped where the link can't be made.
  if (!link("报告.txt", "run.bat")) GTEST_SKIP();
  // The target run.bat causes the question, but the warning names the link, which is what the user
  // chose.
  EXPECT_THAT(opening(path("报告.txt")), ElementsAre(StartsWith("ask 「报告.txt」")));
}

TEST_F(OpenPath, AnOpenerThatIsMissingOrFailsIsReportedInWords) {
  const std::string file = put("报告.docx");
  webshell::FakeSystemUi desktop;
  // The same failure is used for opening and for showing. A docx is opened without a question, so
  // the error comes from the request itself and the wording depends only on reveal and on the type
  // of the error.
  const auto failure = [&](std::exception_ptr error, bool reveal) {
    desktop.open_failure = std::move(error);
    return error_of([&] { open_path_safely(desktop, {"main"}, file, reveal); });
  };
  EXPECT_EQ(failure(std::make_exception_ptr(platform::NoOpener{"no association"}), false),
            "这台电脑上没有能打开「报告.docx」的程序。可以在文件夹中找到它，换一个程序打开");
  EXPECT_EQ(failure(std::make_exception_ptr(platform::NoOpener{"no association"}), true),
            "没能在文件夹中显示「报告.docx」：这台电脑上没有找到文件管理器");
  // The system's own text is kept for the log, and never shown alone.
  EXPECT_EQ(failure(std::make_exception_ptr(Error{"Access is denied."}), false),
            "没能打开「报告.docx」：打开它的程序没有成功。可以在文件夹中找到它，换一个程序打开");
  EXPECT_EQ(failure(std::make_exception_ptr(Error{"Access is denied."}), true),
            "没能在文件夹中显示「报告.docx」。可以自己打开它所在的文件夹找到它");

  // A folder has no program of its own: the file manager opens it, or the user goes there by hand.
  put("日志/x");
  desktop.open_failure = std::make_exception_ptr(platform::NoOpener{"xdg-open found no program for it"});
  EXPECT_EQ(error_of([&] { open_path_safely(desktop, {"main"}, path("日志"), false); }),
            fmt::format("这台电脑上没有找到能打开文件夹的程序。「日志」在 {}，可以自己去找", path("日志")));
}

}  // namespace
}  // namespace zelvik::files
