#include "desktop/remote/read_file.h"

#include "base/encoding.h"
#include "base/testing/helpers.h"
#include "platform/files.h"
#include "platform/testing/scoped_env.h"

namespace zelvik::remote {
namespace {

using testing::StartsWith;

constexpr std::uint64_t everything = std::numeric_limits<std::uint64_t>::max();

std::string failure_of(const std::string& path) {
  return error_of([&] { read_remote_file(path, 0, 1); });
}

TEST(ReadFile, TriesWhatALinkMayMean) {
  const std::vector<std::vector<std::string>> cases{
      {R"(C:\app.rs:120:7)", R"(C:\app.rs)"},
      {R"(C:\app.rs:120:7:9)", R"(C:\app.rs:120)"},
      {"C:5"},
      {"notes.md:3#L10-L20", "notes.md:3"},
      {"notes.md#Lfoo"},
      {"a%20b.md:3", "a b.md:3", "a%20b.md", "a b.md"},
      {"a%FF.md"},
  };
  for (const auto& candidates : cases) EXPECT_EQ(candidate_paths(candidates[0]), candidates);
}

TEST(ReadFile, AnswersTheChunkWithTheFactsOfTheFile) {
  const TempDir dir;
  platform::write_file(dir / "报告 2.md", "0123456789");
  const std::string link = to_utf8(dir / "报告%202.md#L3");
  const FileChunk chunk = read_remote_file(link, 7, everything);
  EXPECT_EQ(std::tie(chunk.name, chunk.size, chunk.offset, chunk.data),
            std::tuple("报告 2.md", 10u, 7u, base64_encode("789")));
  EXPECT_NEAR(chunk.modified / 1000.0, system_clock().unix_seconds(), 600);
  EXPECT_EQ(read_remote_file(link, everything, everything).data, "");
  EXPECT_THAT(failure_of(to_utf8(dir / "报告 2.md%00.png")), StartsWith("电脑上找不到这个文件："));
}

TEST(ReadFile, LimitsTheChunkAndTheFile) {
  const TempDir dir;
  const fs::path file = dir / "big";
  platform::write_file(file, "");
  fs::resize_file(file, 104857600);
  EXPECT_EQ(base64_decode(read_remote_file(to_utf8(file), 0, everything).data).size(), 2097152u);
  fs::resize_file(file, 104857601);
  EXPECT_EQ(failure_of(to_utf8(file)),
            "这个文件有 101 MB，太大了，手机上取不了（最多 100 MB），请在电脑上打开");
}

TEST(ReadFile, RefusesFoldersAndSharesAlsoBehindEscapesAndTheHomeFolder) {
  const TempDir dir;
  const platform::ScopedEnv variable{"HOME", to_utf8(dir.path())};
  EXPECT_THAT(failure_of("~"), testing::EndsWith("」是个文件夹，手机上打不开，请在电脑上看"));
  platform::write_file(dir / "a.txt", "a");
  EXPECT_EQ(read_remote_file(R"(~\a.txt)", 0, 1).name, "a.txt");

  platform::set_env("HOME", "//server/home");
  for (const std::string path : {R"(\\server\share\a.txt)", "//server/a.txt", "%2F%2Fserver/a.txt", "~/a.txt",
                                 "//./C:/../UNC/server/a.txt", "%5C%5C.%5CC:%5C..%5CUNC%5Cserver%5Ca.txt"}) {
    EXPECT_EQ(failure_of(path), "电脑上不取网络共享上的文件：" + path);
  }
}

}  // namespace
}  // namespace zelvik::remote
