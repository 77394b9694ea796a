/*
 * Drives the desktop side with simulated phones through handshakes, frames, pieces, revoking and
 * switching off, and checks replies, front-end events, log lines and stored data. A test starts
 * with one phone connected and one session event, `true`, on record, so a session that ends adds
 * `false`. Frame counters start at 0 and must follow on from what the test has already sent. A
 * null reply stands for silence.
 */
#include "desktop/remote/sessions.h"

#include "desktop/remote/outbox.h"
#include "desktop/remote/testing/fixture.h"
#include "platform/files.h"

namespace zelvik::remote {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::StartsWith;

const Json handshake_needed = {{"k", "hs-need"}};

class Sessions : public ConnectedTest {
 protected:
  Json sends(std::uint64_t counter, const Json& message) {
    return phone_says(phone, phone.frame(counter, compact(Json{{"m", message}})));
  }

  void sends_piece(const char* id, int index, int count, std::string_view bytes) {
    const Json piece = {{"id", id}, {"i", index}, {"n", count}, {"b", base64url_encode(bytes)}};
    phone_says(phone, phone.frame(piece_counter_++, compact(Json{{"p", piece}})));
  }

  /// What reached the front end.
  std::vector<Json> messages() const {
    std::vector<Json> all;
    for (const Json& event : events.payloads(event_name::remote_message)) all.push_back(event["msg"]);
    return all;
  }

  /// The plaintext of the next frame for a phone, which must have this counter.
  Json next_plaintext(const TestPhone& to, std::uint64_t counter) {
    const Json frame = link->next(60s);
    EXPECT_EQ(text_at(frame, "to"), to.id);
    EXPECT_EQ(unsigned_at(member(frame, "m"), "n"), counter);
    return parse_json(open_frame(to.receive_key, counter, bytes_at(member(frame, "m"), "c").value()).value());
  }

 private:
  std::uint64_t piece_counter_ = 0;
};

TEST_F(Sessions, AHandshakeOpensOneAndIsRemembered) {
  EXPECT_THAT(session_events(), ElementsAre(true));
  EXPECT_EQ(status()["phones"][0]["connected"], true);
  // Loads the file afresh, which shows that last_seen reached the disk.
  EXPECT_EQ(load_remote(dir.path())->stored.get().phones.at(0).last_seen, clock.unix_seconds());
}

TEST_F(Sessions, AStrangerAndAMalformedOrWeakKeyGetNone) {
  const auto hs1 = [](const std::string& key, std::size_t nonce_size) {
    return Json{
        {"k", "hs1"}, {"e", base64url_encode(key)}, {"n", base64url_encode(random_bytes(nonce_size))}};
  };
  const std::string key = x25519_public_key(random_bytes(32));
  EXPECT_EQ(phone_says(TestPhone{}, hs1(key, 16)), (Json{{"k", "hs-err"}, {"e", "unpaired"}}));
  // A paired phone whose hs1 has a key one byte short, a 15-byte nonce or no fields at all gets
  // silence, as answer_handshake returns before it sends.
  for (const Json& bad :
       {hs1(std::string(32, '\0'), 16), hs1(key.substr(1), 16), hs1(key, 15), Json{{"k", "hs1"}}}) {
    EXPECT_EQ(phone_says(phone, bad), nullptr) << bad;
  }
}

TEST_F(Sessions, OnlyThePairedKeyCanSignAndOnlyTheNewestExchangeOnce) {
  const Json refused = {{"k", "hs-err"}, {"e", "bad-signature"}};
  TestPhone impostor{.id = phone.id};
  EXPECT_EQ(phone_says(impostor, begin_handshake(impostor)), refused);
  EXPECT_EQ(phone_says(phone, begin_handshake(phone, "hs2")), refused);

  const Json older = begin_handshake(phone);
  const Json newer = begin_handshake(phone);
  // `newer` has replaced the pending handshake, so the signature of `older` is checked against
  // another transcript and refused. That attempt also uses up the pending handshake, so `newer`
  // then finds none and gets silence instead of a session.
  EXPECT_EQ(phone_says(phone, older), refused);
  EXPECT_EQ(phone_says(phone, newer), nullptr);
  EXPECT_THAT(session_events(), ElementsAre(true));
}

TEST_F(Sessions, ReplayedForgedAndCutFramesAreDroppedWithoutHarm) {
  sends(0, "a");
  sends(0, "replayed");
  const Json good = phone.frame(1, R"({"m":"b"})");
  const std::string sealed = good["c"];
  const auto spoiled = [&](const char* key, Json value) {
    Json frame = good;
    frame[key] = std::move(value);
    return frame;
  };
  // Each of these is dropped with the expected counter still at 1, which is why `good` can be read
  // afterwards.
  for (const Json& bad :
       {spoiled("c", sealed.substr(4)), spoiled("c", "AAAA"), spoiled("c", "!"), spoiled("c", 7),
        spoiled("c", phone.frame(2, R"({"m":"early"})")["c"]), spoiled("n", -1), spoiled("n", 1.5),
        TestPhone{.send_key = phone.receive_key}.frame(1, R"({"m":"reflected"})")}) {
    EXPECT_EQ(phone_says(phone, bad), nullptr) << bad;
  }
  phone_says(phone, good);
  // Frames 2 and 3 decrypt but hold no message. They still use up their counters, so the null goes
  // out as 4, and it does count as a message.
  phone_says(phone, phone.frame(2, "[not json"));
  phone_says(phone, phone.frame(3, R"(["m"])"));
  sends(4, nullptr);
  EXPECT_THAT(messages(), ElementsAre("a", "b", nullptr));
}

TEST_F(Sessions, AFloodOfForgedFramesAndHandshakesLeavesFewLinesInTheLog) {
  const CapturedLog logged;
  Json forged = phone.frame(0, R"({"m":"forged"})");
  forged["c"] = base64url_encode(random_bytes(64));
  TestPhone impostor{.id = phone.id};
  // Each round adds one to the session's unreadable count and one to the connection's forged
  // count. Both are logged at 1, 10, 100 and 1000, which makes eight lines, the frame's first each
  // time.
  for (int round = 0; round < 1000; ++round) {
    phone_says(phone, forged);
    phone_says(impostor, begin_handshake(impostor));
  }
  sends(0, "still here");
  EXPECT_THAT(messages(), ElementsAre("still here"));
  EXPECT_THAT(logged.lines(),
              ElementsAre(HasSubstr("第 1 帧"), HasSubstr("第 1 次"), HasSubstr("第 10 帧"),
                          HasSubstr("第 10 次"), HasSubstr("第 100 帧"), HasSubstr("第 100 次"),
                          HasSubstr("第 1000 帧"), HasSubstr("第 1000 次")));
}

TEST_F(Sessions, AFrameOutOfTurnEndsTheSession) {
  // The expected counter is 0, so 1 ends the session. The 0 that follows finds no session, which
  // also asks for a handshake but adds no second end event.
  EXPECT_EQ(sends(1, "too early"), handshake_needed);
  EXPECT_EQ(sends(0, "too late"), handshake_needed);
  EXPECT_THAT(session_events(), ElementsAre(true, false));
  EXPECT_THAT(messages(), IsEmpty());
}

TEST_F(Sessions, PiecesAreJoinedInAnyOrderAndFewAreKept) {
  sends_piece("a", 2, 3, "3]");
  sends_piece("a", 0, 3, "[0,");
  // Sent twice, piece 0 counts as it came last: the text joins to [1,2,3], not [0,2,3].
  sends_piece("a", 0, 3, "[1,");
  sends_piece("a", 1, 3, "2,");
  EXPECT_THAT(messages(), ElementsAre(Json{1, 2, 3}));

  // Three unfinished messages are too many: x has been given up by the time its second piece
  // comes, or 10 would arrive, while z completes to 11.
  for (const char* id : {"x", "y", "z"}) sends_piece(id, 0, 2, "1");
  sends_piece("x", 1, 2, "0");
  sends_piece("z", 1, 2, "1");
  sends_piece("x", 0, 3, "1");
  sends_piece("x", 0, 2, "1");
  // 65 pieces are too many for one message, and index 1 lies outside a count of 1, so neither
  // yields anything.
  for (int index = 0; index < 65; ++index) sends_piece("long", index, 65, "1");
  sends_piece("outside", 1, 1, "1");
  EXPECT_THAT(messages(), ElementsAre(Json{1, 2, 3}, 11));
}

TEST_F(Sessions, LongMessagesGoOutInPiecesUpToTheLimit) {
  const auto text_of_size = [](std::size_t json_size) { return Json(std::string(json_size - 2, 'x')); };
  remote_send(remote, phone.id, text_of_size(single_frame_limit));
  EXPECT_TRUE(next_plaintext(phone, 0).contains("m"));

  remote_send(remote, phone.id, text_of_size(single_frame_limit + 1));
  // The two sizes add up to 524289 bytes, one over the limit for a single frame. Each piece takes
  // a counter of its own, here 1 and 2.
  EXPECT_EQ(bytes_at(next_plaintext(phone, 1)["p"], "b").value().size(), 393216u);
  EXPECT_EQ(bytes_at(next_plaintext(phone, 2)["p"], "b").value().size(), 131073u);

  // 64 full pieces of 393216 bytes make 25165824, the largest message; one byte more would need a
  // 65th piece and throws.
  EXPECT_EQ(plaintexts_of(std::string(25165824, 'x')).size(), 64u);
  EXPECT_EQ(error_of([] { plaintexts_of(std::string(25165825, 'x')); }), "消息太大了");
}

TEST_F(Sessions, EachPhoneHasItsOwnCounterWhichANewHandshakeResets) {
  TestPhone other{.id = std::string(64, 'f')};
  pair(other);
  EXPECT_EQ(error_of([&] { remote_send(remote, other.id, 0); }), "这台手机没连上");
  connect(other);

  remote_send(remote, phone.id, "one");
  remote_send(remote, std::nullopt, "all");
  EXPECT_EQ(next_plaintext(phone, 0)["m"], "one");
  EXPECT_EQ(next_plaintext(phone, 1)["m"], "all");
  EXPECT_EQ(next_plaintext(other, 0)["m"], "all");

  // A new handshake replaces the session, so the send counter, 2 by now, starts again at 0.
  connect(phone);
  remote_send(remote, phone.id, "anew");
  EXPECT_EQ(next_plaintext(phone, 0)["m"], "anew");
}

TEST_F(Sessions, ARevokedPhoneIsOutEvenInMidHandshakeAndWhenTheDiskFails) {
  const Json hs3 = begin_handshake(phone);
  // A directory where save() writes its temporary file makes the write fail.
  fs::create_directory(dir / "remote.json.tmp");
  EXPECT_THAT(error_of([&] { remote_revoke(remote, phone.id); }), StartsWith("这台手机已经断开，但没能保存"));
  EXPECT_EQ(link->next()["m"], (Json{{"k", "bye"}}));
  EXPECT_EQ(link->next(), (Json{{"t", "revoke"}, {"phone", phone.id}}));

  // This hs3 was signed before the revoke, but the pending handshake and the paired entry are
  // gone, so no session opens.
  phone_says(phone, hs3);
  EXPECT_EQ(sends(0, "let me in"), handshake_needed);
  EXPECT_THAT(session_events(), ElementsAre(true, false));
  EXPECT_THAT(status()["phones"], IsEmpty());

  fs::remove(dir / "remote.json.tmp");
  // The phone has already left the list in memory; what counts here is the save, which now gets
  // through.
  remote_revoke(remote, phone.id);
  EXPECT_THAT(load_remote(dir.path())->stored.get().phones, IsEmpty());
}

TEST_F(Sessions, SwitchingOffEndsThemAndAnyHandshakeInFlight) {
  const Json hs3 = begin_handshake(phone);
  EXPECT_EQ(remote_set_enabled(remote, false)["state"], "off");
  // Even a correctly signed hs3 opens nothing now, as open_session looks at the stored switch.
  finish_handshake(remote, phone.id, hs3);
  EXPECT_THAT(session_events(), ElementsAre(true, false));
}

TEST_F(Sessions, EndWhenThePhoneOrTheRelaySaysThatItLeft) {
  relay_says({{"t", "phones"}, {"online", {phone.id, 7}}});
  EXPECT_EQ(status()["phones"][0]["online"], true);
  // Three ways of leaving: a phones message without a list, an offline notice, and the phone's own
  // bye. Connecting again after each gives the next one a session to end.
  for (const Json& leaving : {Json{{"t", "phones"}}, Json{{"t", "offline"}, {"to", phone.id}},
                              Json{{"t", "from"}, {"from", phone.id}, {"m", {{"k", "bye"}}}}}) {
    EXPECT_TRUE(session_events().back());
    relay_says(leaving);
    EXPECT_FALSE(session_events().back()) << leaving;
    connect(phone);
  }
  link->hang_up();
  EXPECT_TRUE(eventually([&] { return !session_events().back(); }));
}

}  // namespace
}  // namespace zelvik::remote
