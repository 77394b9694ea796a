/*
 * Checks manifests and installs from the fetch to the files on disk, with local servers in place
 * of the account server and the download host. ComponentTest wraps the two public functions so
 * that each returns the failure's whole chain as text, or an empty string on success. fetch uses
 * the voice component and install the engine. Tests then compare that text, the folder's content,
 * the progress events and the requests seen. Download servers use TLS because manifest entries
 * must have https addresses.
 */
#include "desktop/account/components.h"

#include <zlib.h>

#include <future>

#include "desktop/account/testing/fixtures.h"
#include "platform/files.h"

namespace zelvik::account {
namespace {

using testing::ElementsAre;
using testing::StartsWith;

std::string gzip(std::string plain) {
  z_stream stream{};
  // Adding 16 to the window bits makes zlib write a gzip header and trailer instead of its own
  // format.
  deflateInit2(&stream, Z_BEST_SPEED, Z_DEFLATED, MAX_WBITS + 16, 8, Z_DEFAULT_STRATEGY);
  // deflateBound gives room for the worst case, so the single deflate call with Z_FINISH
  // completes. The string is then cut to the bytes really written.
  std::string packed(deflateBound(&stream, plain.size()), '\0');
  stream.next_in = reinterpret_cast<Bytef*>(plain.data());
  stream.avail_in = static_cast<uInt>(plain.size());
  stream.next_out = reinterpret_cast<Bytef*>(packed.data());
  stream.avail_out = static_cast<uInt>(packed.size());
  deflate(&stream, Z_FINISH);
  packed.resize(stream.total_out);
  deflateEnd(&stream);
  return packed;
}

EngineFile plain_entry(std::string url, const std::string& content) {
  return {"工具.dll", std::move(url), to_hex(sha256(content)), content.size()};
}

// The archive is passed separately from the content, so that a test can pair a content with an
// archive that does not unpack to it.
EngineFile gzip_entry(std::string url, const std::string& content, const std::string& archive) {
  EngineFile file = plain_entry(std::move(url), content);
  file.compression = "gzip";
  file.download_sha256 = to_hex(sha256(archive));
  file.download_size = archive.size();
  return file;
}

/// The whole chain of the failure; empty on success.
std::string outcome_of(auto&& action) {
  try {
    action();
  } catch (const Error& error) {
    return error.chain();
  }
  return "";
}

class ComponentTest : public AccountTest {
 protected:
  std::string fetch() {
    return outcome_of([&] { fetch_component_manifest(state, voice_component); });
  }

  std::string install(const EngineFile& file) {
    return outcome_of([&] { install_component_files(state, events, engine_component, {.files = {file}}); });
  }

  /// "name=content" of every file in the component's folder.
  std::vector<std::string> installed() const {
    std::vector<std::string> files;
    // Partials and archives are listed too, so an exact match also proves that nothing was left
    // behind.
    for (const fs::path& path : fs::directory_iterator{dir / "engine"}) {
      files.push_back(to_utf8(path.filename()) + "=" + platform::read_file(path));
    }
    return files;
  }

  std::vector<Json> progress() const { return events.payloads("assistant://engine-progress"); }
};

TEST(Manifest, RefusesWhatCouldLeaveTheFolderOrEscapeItsChecks) {
  // Starts from a valid entry and changes one field, so the verdict can come from that field
  // alone.
  const auto verdict = [](auto&& change) {
    EngineFile file = gzip_entry("https://a", "x", "y");
    change(file);
    return outcome_of([&] { validate_engine_manifest({file}); });
  };
  const std::string long_name(73, 'n');
  for (const std::string name :
       {"", ".x", "a..b", "a/b", "a\\b", "C:x", "a\nb", "a\u0085", long_name.c_str()}) {
    EXPECT_EQ(verdict([&](EngineFile& file) { file.name = name; }), "引擎清单里的文件名不合法：" + name);
  }
  EXPECT_EQ(verdict([&](EngineFile& file) { file.name = long_name.substr(1); }), "");
  // '/' comes just before '0' in ASCII, so this catches a digit check that is off by one.
  EXPECT_EQ(verdict([](EngineFile& file) { file.sha256[0] = '/'; }), "引擎清单里的校验值不合法：工具.dll");
  // Even the local machine gets no exception from https.
  EXPECT_EQ(verdict([](EngineFile& file) { file.url = "http://127.0.0.1"; }),
            "引擎下载地址必须是 https：http://127.0.0.1");
  EXPECT_EQ(verdict([](EngineFile& file) { file.compression = "GZIP"; }),
            "不认识的压缩方式 GZIP（工具.dll）");
  EXPECT_EQ(verdict([](EngineFile& file) { file.download_sha256.reset(); }),
            "压缩包的校验值不合法：工具.dll");
  EXPECT_EQ(verdict([](EngineFile& file) { file.download_size = 0; }), "压缩包的大小缺失：工具.dll");
}

TEST_F(ComponentTest, AcceptsOnlyASignedManifest) {
  EXPECT_EQ(fetch(), "请先导入激活码");
  // An account without a public key, which must fail before any request is made.
  state.account.set(Account{});
  EXPECT_EQ(fetch(), "激活码里没有公钥，无法验证语音组件来源");

  const std::string manifest = compact(encode(Manifest{.files = {plain_entry("https://a", "x")}}));
  TestReply tampered = signed_reply(manifest);
  // With the newline the body is still valid JSON, so nothing but the signature can refuse it.
  tampered.body += '\n';
  const std::pair<TestReply, const char*> cases[] = {
      {signed_reply(manifest), ""},
      {{.body = manifest}, "语音组件清单没有签名，已拒绝"},
      {tampered, "语音组件清单的签名对不上，已拒绝。请联系管理员: 配置签名校验失败，已拒绝（可能被篡改）"},
      {signed_reply(R"({"platform": ""})"),
       "服务端发布的语音组件清单读不懂，没有下载。请联系管理员: missing field `version` at line 1 column 16"},
      {signed_reply(compact(encode(Manifest{}))),
       "服务端发布的语音组件清单读不懂，没有下载。请联系管理员: 引擎清单是空的"},
      {{.status = 404}, "服务端还没有发布这台电脑能用的语音组件，请联系管理员"},
      {{.status = 500}, "服务器暂时出了点问题，稍后再试: HTTP 503"},
  };
  TestHttpServer busy{{{.status = 503}}};
  for (const auto& [reply, text] : cases) {
    TestHttpServer server{{reply}};
    // The unreachable address must be passed over each time. The busy server is reached only if
    // the middle one has not settled the matter.
    sign_in_at({unreachable_url(), server.url(), busy.url()});
    EXPECT_EQ(fetch(), text);
  }
  // Of the seven cases just the 500 went on to the next address. A bad signature, an unreadable
  // manifest and a 404 each ended the call.
  EXPECT_EQ(busy.requests().size(), 1u);
}

TEST_F(ComponentTest, ResumesACutDownloadOrStartsOverWhenTheServerDoes) {
  const TestReply cut{.body = "0123", .delivery = Delivery::cut_short};
  // The server may send the missing six bytes as a 206, or ignore the range and send the whole
  // file as a 200.
  for (const TestReply& rest :
       {TestReply{.status = 206, .body = "456789"}, TestReply{.body = "0123456789"}}) {
    fs::remove_all(dir / "engine");
    TestHttpServer server{{cut, {.status = 416}, rest}, Security::trusted_tls};
    const EngineFile file = plain_entry(server.url(), "0123456789");

    EXPECT_THAT(install(file),
                StartsWith("下载 工具.dll 失败：下载中断：服务器没有回完话就断开了，稍后再试: "));
    EXPECT_EQ(install(file),
              "下载 工具.dll 失败：服务器没有接受这个请求。稍后再试；还不行就联系管理员: HTTP 416");
    // The refused second try has not cost the four bytes of the first one.
    EXPECT_THAT(installed(), ElementsAre("工具.dll.84d89877.part=0123"));

    // The number of events so far is the index of the third install's first event.
    const std::size_t reported = progress().size();
    EXPECT_EQ(install(file), "");
    // Four bytes are on disk, so the request starts at offset 4. Progress starts at 4 for the 206
    // and at 0 for the whole file.
    EXPECT_EQ(server.requests().back().header("Range"), "bytes=4-");
    EXPECT_EQ(progress().at(reported)["done_bytes"], rest.status == 206 ? 4 : 0);
    EXPECT_THAT(installed(), ElementsAre("工具.dll=0123456789"));
  }
}

TEST_F(ComponentTest, SkipsAFileOnlyWhenItsHashIsRightAndKeepsItWhenAnUpdateIsTampered) {
  TestHttpServer server{{{.body = "old"}, {.body = "bad"}, {.body = "new"}}, Security::trusted_tls};
  EXPECT_EQ(install(plain_entry(server.url(), "old")), "");
  // No entry of the manifest leads to this partial, so the next install removes it even though it
  // has nothing to download.
  platform::write_file(dir / "engine/gone.dll.12345678.part", "x");
  EXPECT_EQ(install(plain_entry(server.url(), "old")), "");
  EXPECT_EQ(server.requests().size(), 1u);

  EngineFile update = plain_entry(server.url(), "new");
  // "bad" is as long as "new", so only the hash can tell them apart.
  EXPECT_EQ(install(update), "下载 工具.dll 失败：文件校验不通过（内容与清单不符），已丢弃");
  // Now the content is right, but its 3 bytes exceed the stated 2. After both failures the old
  // file is still there and no partial remains.
  update.size = 2;
  EXPECT_EQ(install(update), "下载 工具.dll 失败：文件大小不符：收到 3，清单说 2");
  EXPECT_THAT(installed(), ElementsAre("工具.dll=old"));

  EXPECT_EQ(install(plain_entry(server.url(), "new")), "");
  EXPECT_THAT(installed(), ElementsAre("工具.dll=new"));
}

TEST_F(ComponentTest, NeverFollowsARedirectOutOfHttps) {
  TestHttpServer plain{{{.body = "x"}}};
  TestHttpServer server{{{.status = 302, .headers = {{"Location", plain.url("/f")}}}}, Security::trusted_tls};
  // The error names the redirect's target, which shows that the rule is applied to the new address
  // as well as the first.
  EXPECT_EQ(install(plain_entry(server.url(), "x")),
            "下载 工具.dll 失败：只允许 https 地址：" + plain.url("/f"));
}

TEST_F(ComponentTest, TriesOnceMoreThroughTheProxyWhileConnected) {
  TestHttpServer server{{{.status = 500}}, Security::trusted_tls};
  TestHttpServer proxy{{{.status = 502}}};
  connect_through(proxy.port());
  EXPECT_THAT(install(plain_entry(server.url(), "x")), StartsWith("下载 工具.dll 失败："));
  ASSERT_EQ(proxy.requests().size(), 1u);
  // For an https address the proxy is asked for a tunnel. Its 502 ends the second and last try.
  EXPECT_EQ(proxy.requests()[0].method, "CONNECT");
}

TEST_F(ComponentTest, UnpacksAnArchiveAndLeavesOnlyTheFile) {
  const std::string first = random_bytes(700'000), second(1'500'000, 'z');
  // Two gzip members in a row form one valid archive. A reader that stopped after the first would
  // give 700,000 bytes instead of 2,200,000.
  const std::string archive = gzip(first) + gzip(second);
  TestHttpServer server{{{.body = archive}}, Security::trusted_tls};

  EXPECT_EQ(install(gzip_entry(server.url(), first + second, archive)), "");

  EXPECT_TRUE(installed() == std::vector{"工具.dll=" + first + second});
  // The last event belongs to the unpacking and has reached its total, counted in unpacked bytes.
  EXPECT_EQ(
      compact(progress().back()),
      R"({"done_bytes":2200000,"index":0,"name":"工具.dll（解压中）","total":1,"total_bytes":2200000})");
}

TEST_F(ComponentTest, DiscardsWhatAnArchiveWronglyUnpacksTo) {
  const std::string good = gzip("content");
  std::string wrong_checksum = good;
  // A gzip file ends with a four-byte CRC and a four-byte length, so this flips a bit in the CRC.
  wrong_checksum[good.size() - 8] ^= 1;
  // "another" has the seven bytes of "content", so it passes the size and fails the hash. The last
  // case has the right content but claims 8 bytes.
  const std::tuple<std::string, std::uint64_t, const char*> cases[] = {
      {wrong_checksum, 7, "解压失败：incorrect data check"},
      {good.substr(0, good.size() - 1), 7, "解压失败：unexpected end of file"},
      {gzip("another"), 7, "解压后校验不通过（内容与清单不符），已丢弃"},
      {good, 8, "解压后大小不符：得到 7，清单说 8"},
  };
  for (const auto& [archive, size, text] : cases) {
    TestHttpServer server{{{.body = archive}}, Security::trusted_tls};
    // The hash of the archive is taken from the damaged bytes themselves, so the download succeeds
    // and the failure comes from unpacking.
    EngineFile file = gzip_entry(server.url(), "content", archive);
    file.size = size;
    EXPECT_EQ(install(file), std::string{"解压 工具.dll 失败："} + text);
    // The archive stays in the folder, and nothing of the wrong output does.
    EXPECT_THAT(installed(), ElementsAre("工具.dll.gz=" + archive));
  }
}

TEST_F(ComponentTest, TwoInstallsAtOnceDownloadOnce) {
  const std::string content = random_bytes(500'000);
  TestHttpServer server{{{.body = content}}, Security::trusted_tls};
  const EngineFile file = plain_entry(server.url(), content);
  // Whichever thread gets the folder's lock first downloads. The other waits, finds the file with
  // the right hash and sends no request.
  auto other = std::async(std::launch::async, [&] { return install(file); });
  EXPECT_EQ(install(file), "");
  EXPECT_EQ(other.get(), "");
  EXPECT_EQ(server.requests().size(), 1u);
}

}  // namespace
}  // namespace zelvik::account
