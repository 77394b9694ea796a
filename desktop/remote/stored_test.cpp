/*
 * Each file test puts a state on disk under a temporary folder, runs load_remote on it and
 * compares what is returned with what then lies in remote.json, the key file and their ".bad"
 * copies. A second load in the same folder stands for the next start of the program. One test goes
 * further and runs a whole Remote without a key, to see what its status says and what is still
 * saved. The last test needs no files and covers the cleaning of names.
 */
#include "desktop/remote/stored.h"

#include "base/text.h"
#include "desktop/remote/names.h"
#include "desktop/remote/testing/fixture.h"
#include "platform/files.h"

namespace zelvik::remote {
namespace {

using platform::read_file;
using platform::write_file;
using testing::Contains;
using testing::HasSubstr;
using testing::Not;
using testing::StartsWith;

// It leaves out keep_awake and last_seen, which the records allow, and its layout differs from the
// one that a save writes. Any rewrite would therefore show in a byte-for-byte comparison.
constexpr char paired_file[] = R"({"enabled":true,"desktop_id":"0123456789abcdef","name":" 书房 ",
  "phones":[{"id":"aaaaaaaaaaaaaaaa","name":"手机","key":"k","paired_at":5}]})";

class RemoteFiles : public StateTest {
 protected:
  const fs::path json = dir / "remote.json";
  const fs::path key = dir / "remote-identity.pk8";
};

TEST_F(RemoteFiles, FirstStartMakesAnIdentityThatTheNextStartFinds) {
  const auto first = load_remote(dir.path());
  const Stored stored = first->stored.get();
  EXPECT_EQ(stored.desktop_id.size(), 32u);
  EXPECT_EQ(read_file(json),
            fmt::format("{{\n  \"enabled\": false,\n  \"desktop_id\": \"{}\",\n  \"name\": \"{}\",\n"
                        "  \"keep_awake\": false,\n  \"phones\": []\n}}",
                        stored.desktop_id, default_desktop_name()));
  // The public key comes last in the file, and the test that flips the last byte relies on that.
  EXPECT_EQ(to_hex(read_file(key)), "3051020101300506032b657004220420" + to_hex(first->identity.private_key) +
                                        "812100" + to_hex(first->identity.public_key));

  const auto second = load_remote(dir.path());
  EXPECT_EQ(second->identity.public_key, first->identity.public_key);
  EXPECT_EQ(second->stored.get().desktop_id, stored.desktop_id);
}

TEST_F(RemoteFiles, SoundValuesStayAndOthersAreReplaced) {
  write_file(json, paired_file);
  const Stored sound = load_remote(dir.path())->stored.get();
  EXPECT_EQ(sound.name, " 书房 ");
  EXPECT_EQ(sound.phones.size(), 1u);
  EXPECT_EQ(read_file(json), paired_file);

  // Capital letters make the id unfit, and a name of nothing but spaces counts as none, while the
  // spaces around " 书房 " above were kept. The result is read from the file, so the mended values
  // must have been saved too.
  write_file(json, R"({"desktop_id":"0123456789ABCDEF","name":"   "})");
  load_remote(dir.path());
  const auto mended = parse_record<Stored>(read_file(json));
  EXPECT_TRUE(is_phone_id(mended.desktop_id));
  EXPECT_EQ(mended.name, default_desktop_name());
}

TEST_F(RemoteFiles, AnUnreadableListOfPhonesIsNeverOverwritten) {
  // The phone lacks paired_at, which its record requires, so the whole file fails to parse.
  const std::string damaged = R"({"phones":[{"id":"a","name":"b","key":"c"}]})";
  write_file(json, damaged);
  // A folder that is not empty cannot be replaced by a file, so the damaged file cannot be moved
  // aside and has to stay where it is.
  fs::create_directories(dir / "remote.json.bad/in the way");
  load_remote(dir.path());
  EXPECT_EQ(read_file(json), damaged);

  fs::remove_all(dir / "remote.json.bad");
  EXPECT_TRUE(load_remote(dir.path())->stored.get().phones.empty());
  EXPECT_EQ(read_file(dir / "remote.json.bad"), damaged);
  EXPECT_THAT(logged.lines(), Contains(StartsWith("remote: 读不了 remote.json")));
}

TEST_F(RemoteFiles, AKeyWhoseHalvesDifferIsReplacedAndItsPhonesForgotten) {
  write_file(json, paired_file);
  load_remote(dir.path());
  std::string damaged = read_file(key);
  // This changes one bit of the public half only, so the private half no longer belongs to it.
  damaged.back() ^= 1;
  write_file(key, damaged);

  const auto loaded = load_remote(dir.path());
  EXPECT_EQ(read_file(dir / "remote-identity.pk8.bad"), damaged);
  EXPECT_EQ(parse_identity(read_file(key)).value().public_key, loaded->identity.public_key);
  EXPECT_TRUE(parse_record<Stored>(read_file(json)).phones.empty());
  EXPECT_THAT(logged.lines(), Contains("remote: 身份钥匙重新生成了，清掉 1 台配过的手机"));
}

TEST_F(RemoteFiles, WithoutAKeyRemoteControlIsOffForThisRunOnly) {
  write_file(json, paired_file);
  // A folder in the key's place exists but cannot be read as a file.
  fs::create_directory(key);
  Remote remote{load_remote(dir.path()), state, events};
  start_remote(remote);

  const Json status = to_sorted(remote_set_enabled(remote, true));
  EXPECT_EQ(status["enabled"], false);
  EXPECT_EQ(status["state"], "error");
  // Words and what to try, with the path and the system's text only as the detail.
  const std::string said = text_at(status, "error").value();
  EXPECT_THAT(said, StartsWith("手机远程用不了：这台电脑上存放手机远程钥匙的文件读不出来。重启 Zelvik 再试"));
  EXPECT_THAT(said, Not(HasSubstr(to_utf8(key))));
  EXPECT_THAT(text_at(status, "cause").value(), StartsWith(to_utf8(key) + ": "));
  EXPECT_FALSE(remote.runtime.lock()->relay_task);

  // Saving still works in this state. It must write the stored "enabled", which is true, and not
  // the false that the status reports.
  remote_set_name(remote, "客厅");
  const auto saved = parse_record<Stored>(read_file(json));
  EXPECT_EQ(saved.name, "客厅");
  EXPECT_TRUE(saved.enabled);
}

// In the first case the zero-width space, the tab and the isolate vanish without leaving a gap,
// the two spaces inside become one, and the outer ones go, the wide one included.
TEST(Names, LoseWhatIsInvisibleAndFitOneShortLine) {
  // The isolate that opens before "Phone" is left open on purpose.
  // NOLINTNEXTLINE(misc-misleading-bidirectional)
  EXPECT_EQ(clean_display_name("  小王  \u200B的\ti\u2066Phone\u3000"), "小王 的iPhone");
  // This character takes four bytes in UTF-8, so 50 of them cut to 40 shows that the limit counts
  // characters, not bytes.
  EXPECT_EQ(clean_display_name(replace_all(std::string(50, 'x'), "x", "𠮷")),
            replace_all(std::string(40, 'x'), "x", "𠮷"));
  EXPECT_EQ(clean_display_name("\u200B\u200B"), "手机");
  EXPECT_EQ(clean_desktop_name(" "), default_desktop_name());
}

}  // namespace
}  // namespace zelvik::remote
