/*
 * Runs the account calls, and the e-mail and invite functions built on them, against scripted
 * local servers. A test lists a server's replies in the order they are given out, then points the
 * code at it: sign_in_at for calls made with the stored account, ZELVIK_API for calls without one.
 * It then checks the returned value or the error text, and often the requests the server saw,
 * since those show whether something was repeated, skipped or sent without credentials.
 */
#include "desktop/account/account_api.h"

#include "desktop/account/email.h"
#include "desktop/account/invites.h"
#include "desktop/account/testing/fixtures.h"

namespace zelvik::account {
namespace {

using testing::ElementsAre;
using testing::StartsWith;

using ControlTest = AccountTest;

const TestReply dropped{.delivery = Delivery::dropped};

TEST_F(ControlTest, ReadsTheServersFromTheEnvironment) {
  // Covers outer spaces, an empty piece, and one or two trailing slashes.
  platform::set_env("ZELVIK_API", " https://a/ ,, https://b/api// ");
  EXPECT_THAT(account_api_base(), ElementsAre("https://a", "https://b/api"));
  // Both pieces are empty once trimmed, so the built-in address takes over.
  platform::set_env("ZELVIK_API", " , /");
  EXPECT_THAT(account_api_base(), ElementsAre(product::account_api));
}

TEST_F(ControlTest, ARepeatableCallTriesEveryAddressAndThenTheProxy) {
  EXPECT_EQ(error_of([&] { control_call(state, "/v1/x"); }), "还没有导入激活码");

  TestHttpServer dropping{{dropped}};
  TestHttpServer garbling{{{.body = "<html>"}}};
  sign_in_at({dropping.url("/api/"), garbling.url()});
  // The dropped connection fails first and the HTML answer last. Getting the second text shows
  // that the call went on to the second address and reports the latest failure.
  EXPECT_EQ(error_of([&] { control_call(state, "/v1/x"); }), "服务器返回的内容看不懂");

  // An empty 200 is a success with the value null, which ends the search at the proxy's first
  // answer.
  TestHttpServer proxy{{{.body = ""}}};
  connect_through(proxy.port());
  EXPECT_TRUE(control_call(state, "/v1/x").is_null());
  const SeenRequest seen = proxy.requests().at(0);
  // A proxy is sent the whole URL as its target. It names the first address again, so the proxy
  // round starts at the top of the list, and "/api/" joined to "/v1/x" has a single slash.
  EXPECT_EQ(seen.target, dropping.url("/api/v1/x"));
  EXPECT_EQ(seen.header("Authorization"), "Bearer token");
  EXPECT_EQ(seen.header("X-Zelvik-Device"), "device");
}

// A server, or whoever stands in its place, must not fill the memory with one answer.
TEST_F(ControlTest, AnAnswerOverTheLimitIsAFailure) {
  // With its two quotes this is valid JSON of max_answer_bytes + 2 bytes, so nothing but the size
  // can make it fail.
  const std::string huge = "\"" + std::string(max_answer_bytes, 'x') + "\"";
  TestHttpServer server{{{.body = huge, .delivery = Delivery::unannounced}}};
  sign_in_at({server.url()});
  EXPECT_EQ(error_of([&] { control_call(state, "/v1/experts"); }), too_large_text);
}

TEST_F(ControlTest, ARefusalEndsTheCallWithTheServersText) {
  // 204 counts as a refusal because it is not 200. It has no message, so the text is made from the
  // status.
  TestHttpServer first{{{.status = 404, .body = R"({"message": "没有"})"}, {.status = 204}}};
  TestHttpServer second{{{.body = "{}"}}};
  sign_in_at({first.url(), second.url()});
  platform::set_env("ZELVIK_API", first.url());

  EXPECT_EQ(error_of([&] { control_call(state, "/v1/x"); }), "没有");
  EXPECT_EQ(error_of([&] { control_call(state, "/v1/x"); }),
            "服务器的回答看不懂。稍后再试；还不行就联系管理员");
  EXPECT_EQ(error_of([&] { account_request(state, "/v1/x", {}); }),
            "服务器的回答看不懂。稍后再试；还不行就联系管理员");
  // An answer with any status settles the call, so the second address is not asked even after a
  // 404.
  EXPECT_TRUE(second.requests().empty());
  // The last request came from account_request. It carries no token although an account is signed
  // in.
  EXPECT_EQ(first.requests().back().header("Authorization"), std::nullopt);
}

TEST_F(ControlTest, ARequestThatMayHaveArrivedIsNeverSentAgain) {
  // Three failures after the request has left: no answer, a 200 that is not JSON, and an answer
  // that breaks off.
  for (const TestReply& reply :
       {dropped, TestReply{.body = "<html>"}, TestReply{.delivery = Delivery::cut_short}}) {
    TestHttpServer reached{{reply}};
    TestHttpServer spare{{{.body = "{}"}}};
    // The unreachable address comes first to show that Repeat::never still allows moving on while
    // nothing was sent. The spare server is both the next address and the proxy, so its empty
    // request list rules out both kinds of repeat.
    sign_in_at({unreachable_url(), reached.url(), spare.url()});
    connect_through(spare.port());

    EXPECT_THROW(control_call(state, "/v1/x", "{}", Repeat::never), NoAnswer);
    EXPECT_EQ(reached.requests().size(), 1u);
    EXPECT_TRUE(spare.requests().empty());
  }
}

TEST_F(ControlTest, ARequestThatNeverLeftIsAPlainFailure) {
  sign_in_at({unreachable_url()});
  platform::set_env("ZELVIK_API", unreachable_url());
  EXPECT_EQ(error_of([&] { account_email_start(state, "a@b.cn"); }), "连不上服务器，检查一下网络再试");
  // The general text appears once, followed by the system's own. account_request passes on just
  // the causes of the failure it replaces.
  EXPECT_THAT(chain_of_failure([&] { email_login_start(state, "a@b.cn"); }),
              StartsWith("连不上服务器，检查一下网络再试: Failed to connect to 127.0.0.1"));
}

// The network, the server's refusal and the server's failure are three things, each in its own words.
TEST_F(ControlTest, ASignInToldApartTheServersRefusalAndItsFailure) {
  // The four replies match the four expected texts below in order. Only the 400 has a message of
  // its own; the others are put into words by status.
  TestHttpServer server{{{.status = 500},
                         {.status = 503, .body = "<html>", .delivery = Delivery::cut_short},
                         {.status = 400, .body = R"({"message": "邮箱格式不对"})"},
                         {.status = 429}}};
  platform::set_env("ZELVIK_API", server.url());
  // A failure whose answer is cut short is the server's failure still, and no lost answer.
  for (const char* expected : {"服务器暂时出了点问题，稍后再试", "服务器暂时出了点问题，稍后再试",
                               "邮箱格式不对", "服务器没有接受这个请求。稍后再试；还不行就联系管理员"}) {
    EXPECT_EQ(error_of([&] { email_login_start(state, "a@b.cn"); }), expected);
  }
}

TEST_F(ControlTest, SendingACodeIsUnconfirmedWithoutAClearYes) {
  // Each expected text is resend_after, expires_in and unconfirmed. A resend_after of 0 is kept,
  // while 30.5 is not accepted as a lifetime and becomes 600. An "ok" that is the string "true" is
  // no clear yes: the 5 beside it is ignored and the result is the same as for a dropped
  // connection, 60 600 true.
  const std::pair<TestReply, const char*> cases[] = {
      {{.body = R"({"ok": true, "resend_after": 0, "expires_in": 900})"}, "60 900 false"},
      {{.body = R"({"ok": true, "resend_after": 30, "expires_in": 30.5})"}, "30 600 false"},
      {{.body = R"({"ok": "true", "resend_after": 5})"}, "60 600 true"},
      {dropped, "60 600 true"},
  };
  for (const auto& [reply, expected] : cases) {
    TestHttpServer server{{reply}};
    platform::set_env("ZELVIK_API", server.url());
    const CodeSent sent = email_login_start(state, " a@b.cn ");
    EXPECT_EQ(fmt::format("{} {} {}", sent.resend_after, sent.expires_in, sent.unconfirmed), expected);
    EXPECT_EQ(server.requests().at(0).body, R"({"email":"a@b.cn"})");
  }
}

TEST_F(ControlTest, AnEmailSignInImportsTheCodeThatTheServerAnswers) {
  Json profile = minimal_profile();
  profile["user"]["id"] = "u7";
  // The activation code in the answers below leads to this server, so a sign-in also fetches and
  // checks a signed profile.
  TestHttpServer profiles{{signed_reply(compact(profile))}};
  const auto answer = [&](const char* invite) {
    return TestReply{.body = fmt::format(R"({{"activation": "{}", "invite": {}}})",
                                         access_code({profiles.url()}), invite)};
  };
  // The invite result comes as an object, as an array in the order ok, message, reward, and as an
  // object without "ok". The last reply has no activation code at all.
  TestHttpServer server{{answer(R"({"ok": false, "message": "过期", "reward": []})"),
                         answer(R"([true, null, ["7 天"]])"),
                         answer(R"({"message": "x"})"),
                         {.body = "{}"}}};
  platform::set_env("ZELVIK_API", server.url());
  FakeConnection connection;
  ProfileSync sync{state, events, connection};
  const auto verify = [&](const char* invite) {
    return compact(encode(email_login_verify(state, sync, "a@b.cn", " 123456", invite, "paste")));
  };

  // An empty reward list is left out of the result.
  EXPECT_EQ(verify(" 482913 "), R"({"user_id":"u7","created":false,"invite":{"ok":false,"message":"过期"}})");
  EXPECT_THAT(verify(" "), testing::EndsWith(R"({"ok":true,"message":null,"reward":["7 天"]}})"));
  // An invite result that cannot be read becomes null and does not spoil the sign-in.
  EXPECT_THAT(verify(""), testing::EndsWith(R"("invite":null})"));
  // A 200 without an activation code is treated as no answer, so the user is told to press again.
  EXPECT_THAT(error_of([&] { verify(""); }), StartsWith("网络不太稳，没等到结果。请再点一次"));

  EXPECT_EQ(server.requests().at(0).body,
            R"({"email":"a@b.cn","code":"123456","invite":"482913","invite_source":"paste"})");
  // The blank invite of the second call is left out, and its source with it, although "paste" was
  // passed.
  EXPECT_EQ(server.requests().at(1).body, R"({"email":"a@b.cn","code":"123456"})");
}

TEST_F(ControlTest, BindingAnAddressNeedsAFullConfirmation) {
  TestHttpServer server{
      {{.body = R"({"ok": true, "email": ""})"}, {.body = R"({"ok": true, "email": "a", "x": 1})"}}};
  sign_in_at({server.url()});
  // "ok" with an empty address does not confirm the binding. The second reply names the address,
  // and its extra field x is handed through.
  EXPECT_THROW(account_email_verify(state, "a", "123456"), NoAnswer);
  EXPECT_EQ(account_email_verify(state, "a", "123456")["x"], 1);
}

TEST_F(ControlTest, OnlyAWellFormedInviteCodeIsChecked) {
  TestHttpServer server{
      {{.body = R"({"ok": true})"}, {.body = R"({"ok": "true"})"}, {.status = 404}, {.status = 500}}};
  platform::set_env("ZELVIK_API", server.url());
  // Refused without a request: a leading zero, five digits, seven digits, other characters, and a
  // space in front.
  for (const char* code : {"012345", "12345", "1234567", "12/../", " 12345"})
    EXPECT_FALSE(invite_check(state, code));
  EXPECT_TRUE(server.requests().empty());

  // A true "ok" is a yes; the string "true" and a 404 are a no. A 500 says nothing about the code,
  // so it is thrown instead of being reported as a no.
  EXPECT_TRUE(invite_check(state, "123456"));
  EXPECT_FALSE(invite_check(state, "123456"));
  EXPECT_FALSE(invite_check(state, "123456"));
  EXPECT_EQ(chain_of_failure([&] { invite_check(state, "123456"); }),
            "服务器暂时出了点问题，稍后再试: HTTP 500");
}

TEST_F(ControlTest, ALostBindAnswerIsSettledByTheInviteData) {
  // The first bind uses two replies: its POST is dropped, and the GET that follows finds the
  // binding in place, so the call succeeds.
  TestHttpServer server{{dropped, {.body = R"({"bound": {"at": "today"}})"}, {.body = R"({"bound": null})"}}};
  sign_in_at({server.url()});

  EXPECT_EQ(invite_bind(state, " 123456 ", std::nullopt)["bound"]["at"], "today");
  EXPECT_EQ(server.requests().at(0).body, R"({"code":"123456","source":"manual"})");
  EXPECT_EQ(server.requests().at(1).method, "GET");
  // This bind starts at the third reply. Its "bound" is null, so nothing shows that the code was
  // accepted.
  EXPECT_EQ(error_of([&] { invite_bind(state, "123456", "paste"); }),
            "网络不太稳，没等到结果。先刷新看看办成了没有，没有再试一次");
}

}  // namespace
}  // namespace zelvik::account
