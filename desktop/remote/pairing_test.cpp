#include "desktop/remote/pairing.h"

#include "base/text.h"
#include "desktop/remote/testing/fixture.h"

namespace zelvik::remote {
namespace {

using testing::IsEmpty;
using testing::SizeIs;

class Pairing : public RemoteTest {
 protected:
  Pairing() { go_online(); }

  void show_code() {
    const std::string qr = remote_pair_begin(remote)["qr"];
    offer = parse_json(base64url_decode(qr.substr(qr.find('=') + 1)));
    key = hkdf_sha256(bytes_at(offer, "s").value(), "", "zelvik-pair-v1", 32);
  }

  Json hello(const TestPhone& from) const {
    const Json fields = {{"pid", from.id}, {"pk", from.key_text()}, {"name", " 小王的\n手机 "}};
    return {{"k", "pair-hello"}, {"c", base64url_encode(seal_frame(key, 0, compact(fields)))}};
  }

  Json scan(const TestPhone& from) {
    show_code();
    EXPECT_EQ(link->next()["t"], "pair");
    return phone_says(from, hello(from));
  }

  Json verdict_in(const Json& message) const {
    return parse_json(open_frame(key, 1, bytes_at(message, "c").value()).value());
  }

  void expect_denial(const char* reason) {
    EXPECT_EQ(verdict_in(link->next(30s)["m"]), (Json{{"ok", false}, {"reason", reason}}));
    EXPECT_EQ(link->next(30s), (Json{{"t", "revoke"}, {"phone", phone.id}}));
    EXPECT_THAT(status()["asking"], IsEmpty());
    EXPECT_THAT(status()["phones"], IsEmpty());
  }

  Json offer;
  std::string key;
};

TEST_F(Pairing, AnAllowedPhoneIsStoredAndTheCodeServesNoOther) {
  scan(phone);
  const Json asking = status()["asking"][0];
  EXPECT_EQ(events.payloads(event_name::remote_pair_request).at(0),
            (Json{{"phone", phone.id}, {"name", "小王的手机"}, {"code", asking["code"]}}));
  const TestPhone second;
  phone_says(second, hello(second));
  EXPECT_THAT(status()["asking"], SizeIs(1));

  remote_pair_decide(remote, phone.id, true);
  EXPECT_EQ(verdict_in(link->next()["m"]), (Json{{"ok", true}, {"did", offer["did"]}, {"dn", offer["dn"]}}));
  EXPECT_EQ(load_remote(dir.path())->stored.get().phones.at(0).key, phone.key_text());
  EXPECT_EQ(error_of([&] { remote_pair_decide(remote, phone.id, true); }), "这台手机已经不在等了");
}

TEST_F(Pairing, ANewCodeWithdrawsTheOldWhichThenOpensNothing) {
  show_code();
  const Json registered = link->next();
  EXPECT_EQ(registered["ticket"], to_hex(sha256(text_at(offer, "t").value())));
  const Json old_hello = hello(phone);
  show_code();
  EXPECT_EQ(link->next(), (Json{{"t", "unpair"}, {"ticket", registered["ticket"]}}));

  phone_says(phone, old_hello);
  phone_says(TestPhone{}, hello(phone));
  phone_says(phone, hello(TestPhone{.id = phone.id, .identity = {.public_key = "short"}}));
  EXPECT_EQ(status()["pairing"]["expires"], offer["x"]);
  clock.advance(300s);
  phone_says(phone, hello(phone));
  EXPECT_EQ(status()["pairing"], nullptr);
  EXPECT_THAT(status()["asking"], IsEmpty());
}

TEST_F(Pairing, AFloodOfHellosUnderAnotherCodeLeavesFewLinesInTheLogAndTheOfferStands) {
  show_code();
  const std::string right_key = std::exchange(key, random_bytes(32));
  const Json forged = hello(phone);
  const CapturedLog logged;
  for (int round = 0; round < 1000; ++round) phone_says(phone, forged);
  EXPECT_THAT(logged.lines(), SizeIs(4));

  key = right_key;
  phone_says(phone, hello(phone));
  EXPECT_THAT(status()["asking"], SizeIs(1));
}

TEST_F(Pairing, EveryRefusalTellsThePhoneWhyAndHasTheRelayForgetIt) {
  scan(phone);
  remote_pair_decide(remote, phone.id, false);
  expect_denial("电脑上点了拒绝");

  scan(phone);
  remote_pair_cancel(remote);
  expect_denial("电脑上取消了这次配对");

  scan(phone);
  remote.runtime.lock()->asking.at(phone.id).expires = clock.unix_seconds();
  EXPECT_EQ(error_of([&] { remote_pair_decide(remote, phone.id, true); }),
            "等太久了，这次配对已经作废，请重新生成二维码");
  expect_denial("等太久了，这次配对作废了");
}

TEST_F(Pairing, ARequestThatNobodyAnswersLapses) {
  scan(phone);
  clock.await_sleepers(2);
  clock.advance(25s);
  EXPECT_EQ(link->next(30s)["t"], "ping");
  clock.await_sleepers(2);
  clock.advance(126s);
  ASSERT_TRUE(eventually([&] { return status()["asking"].empty(); }));
  Json frame;
  do frame = link->next(30s);
  while (frame["t"] == "ping");
  EXPECT_EQ(verdict_in(frame["m"])["reason"], "电脑上没有人确认，这次配对作废了");
}

TEST_F(Pairing, APairedIdCannotBeTakenOverWithAnotherKey) {
  pair(phone);
  EXPECT_EQ(verdict_in(scan(TestPhone{.id = phone.id}))["reason"], "这台手机的身份跟电脑上记着的对不上");
  EXPECT_EQ(link->next(), nullptr);
  EXPECT_THAT(status()["asking"], IsEmpty());

  scan(phone);
  EXPECT_THAT(remote_pair_decide(remote, phone.id, true)["phones"], SizeIs(1));
}

TEST_F(Pairing, TheRelayIsToldToForgetOnlyPhonesThatAreNeitherPairedNorAsking) {
  const TestPhone paired, removed;
  pair(paired);
  scan(phone);
  relay_says({{"t", "ready"}, {"paired", {paired.id, phone.id, "NOT-AN-ID", removed.id}}});
  EXPECT_EQ(link->next(), (Json{{"t", "revoke"}, {"phone", removed.id}}));
  EXPECT_EQ(link->next(), nullptr);
}

TEST_F(Pairing, ARelayThatNamesManyStalePhonesGetsEachRevokedAndFewLinesInTheLog) {
  const CapturedLog logged;
  Json stale = Json::array();
  for (int n = 0; n < 1000; ++n) stale.push_back(TestPhone{}.id);
  relay_says({{"t", "ready"}, {"paired", stale}});
  for (const Json& phone : stale) EXPECT_EQ(link->next(), (Json{{"t", "revoke"}, {"phone", phone}}));
  EXPECT_EQ(link->next(), nullptr);
  const auto lines = logged.lines();
  EXPECT_EQ(
      std::ranges::count_if(lines, [](const std::string& line) { return contains(line, "补发移除手机"); }),
      4);
}

TEST_F(Pairing, SwitchingOffDropsItAndNoneCanBegin) {
  scan(phone);
  EXPECT_THAT(remote_set_enabled(remote, false)["asking"], IsEmpty());
  EXPECT_EQ(error_of([&] { remote_pair_begin(remote); }), "还没连上中继，稍等几秒再试");
}

}  // namespace
}  // namespace zelvik::remote
