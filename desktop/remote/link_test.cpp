/*
 * Runs real links against a local HTTP server that accepts the WebSocket upgrade and then plays
 * back prepared frames. The tests cover signing in, the texts of failures, the rules for
 * addresses, and the ways in which a link ends. Since reading and writing progress only inside
 * receive, most endings are provoked by calling it until it throws.
 */
#include "desktop/remote/link.h"

#include <openssl/sha.h>

#include <thread>

#include "base/encoding.h"
#include "base/openssl.h"
#include "base/testing/helpers.h"
#include "base/trouble.h"
#include "desktop/account/testing/http_server.h"
#include "desktop/remote/link_target.h"

namespace zelvik::remote {
namespace {

using account::Delivery;
using account::Security;
using account::TestHttpServer;
using testing::StartsWith;

enum Opcode { text = 1, binary = 2, close = 8 };

std::string frame(Opcode opcode, std::string_view payload) {
  // An unmasked server frame: 0x80 marks it as final, and the second byte is the payload's length.
  // That works up to 125 bytes, as 126 and 127 announce a longer length field. "你好" is six bytes,
  // so its frame starts with 81 06.
  return fmt::format("{}{}{}", static_cast<char>(0x80 | opcode), static_cast<char>(payload.size()), payload);
}

/// Accepts the upgrade, sends the frames, and never reads again.
TestHttpServer::Handler sending(const std::string& frames, Delivery then = Delivery::stalled) {
  return [=](const account::SeenRequest& request) {
    // The client accepts the upgrade only with this proof: its key joined to the constant that the
    // WebSocket standard fixes, hashed with SHA-1 and written in base64.
    const std::string proof =
        request.header("Sec-WebSocket-Key").value() + "258EAFA5-E914-47DA-95CA-C5AB0DC85B11";
    std::string digest(SHA_DIGEST_LENGTH, '\0');
    SHA1(openssl::in(proof), proof.size(), openssl::out(digest));
    const account::Headers headers{
        {"Connection", "Upgrade"}, {"Upgrade", "websocket"}, {"Sec-WebSocket-Accept", base64_encode(digest)}};
    return account::TestReply{101, frames, headers, then};
  };
}

std::shared_ptr<Link> dial(const std::string& http_url, LinkLimits limits = {}) {
  return open_link({"ws" + http_url.substr(4), "secret", "0123456789abcdef", limits}, {});
}

std::string ending_of(Link& link, std::stop_token stop = {}) {
  return error_of([&] {
    // Only an exception leaves this loop; messages that arrive before the end are thrown away.
    for (;;) link.receive(stop);
  });
}

TEST(Link, SignsInOverTlsAndReadsOnlyText) {
  // The binary frame comes first, to show that receive passes over it. The close payload is the
  // code 1001 (03 E9) followed by the reason "going".
  TestHttpServer server{sending(frame(binary, "x") + frame(text, "你好") + frame(close, "\x03\xE9going")),
                        Security::trusted_tls};
  const auto link = dial(server.url("/v1/remote/desktop"));
  EXPECT_EQ(link->receive({}), "你好");
  // The code and reason are in the error's cause, so the text has only the general sentence.
  EXPECT_EQ(ending_of(*link), "中继断开了连接");

  const auto request = server.requests().at(0);
  EXPECT_EQ(request.target, "/v1/remote/desktop");
  EXPECT_EQ(request.header("Authorization"), "Bearer secret");
  EXPECT_EQ(request.header("X-Device"), "0123456789abcdef");
}

TEST(Link, SaysWhyItCouldNotOpen) {
  const auto failure = [](const std::string& url, LinkLimits limits = {}) {
    return error_of([&] { dial(url, limits); });
  };
  TestHttpServer refusing{{{.status = 401}}};
  EXPECT_EQ(failure(refusing.url()), "中继拒绝了连接（HTTP 401）");
  TestHttpServer silent{{{.delivery = Delivery::silent}}};
  EXPECT_EQ(failure(silent.url(), {.opening = 200ms}), "连中继超时");
  EXPECT_EQ(failure(account::unreachable_url()), "中继没有应答");

  // The library's own words stay behind the user's, as the cause.
  TestHttpServer untrusted{sending(""), Security::untrusted_tls};
  const Trouble distrusted = [&] {
    try {
      dial(untrusted.url());
    } catch (const std::exception& error) {
      return trouble_of(error);
    }
    return Trouble{};
  }();
  EXPECT_EQ(distrusted.text, "和中继的加密连接没有建立起来");
  EXPECT_THAT(distrusted.cause, StartsWith("certificate verify failed"));
  // The token travels in the upgrade request. That no request arrived shows that the failed
  // certificate check came before it was sent.
  EXPECT_TRUE(untrusted.requests().empty());
}

TEST(Link, SendsTheTokenInTheClearOnlyWithinThisMachine) {
  const auto failure = [](const char* address, const char* token = "t") {
    return error_of([&] { link_target({address, token}); });
  };
  // The second and third addresses only look local: one has the loopback address as user
  // information, the other has localhost as the start of a longer name.
  for (const char* address :
       {"ws://relay.example/x", "ws://127.0.0.1@relay.example/", "ws://localhost.example/", "https://a/"}) {
    EXPECT_EQ(failure(address), "中继地址不对：只允许加密的 wss 地址") << address;
  }
  EXPECT_EQ(failure("/desktop"), "中继地址不对");
  // The message names the offending field and does not repeat its value.
  EXPECT_EQ(failure("wss://a/", "t\r\nX-Device: other"), "token");

  const LinkTarget local = link_target({"ws://[::1]:81/a?b"});
  // The host loses its brackets for connecting, and the authority keeps them along with the
  // unusual port.
  EXPECT_EQ(std::tie(local.host, local.authority, local.path), std::tuple("::1", "[::1]:81", "/a?b"));
  EXPECT_EQ(link_target({"wss://relay.example/a"}).authority, "relay.example");
}

TEST(Link, EndsWhenTheRelayHangsUpFallsSilentOrSendsTooMuch) {
  TestHttpServer hanging_up{sending("", Delivery::whole)};
  EXPECT_EQ(ending_of(*dial(hanging_up.url())), "和中继的连接断了");
  TestHttpServer server{sending(frame(text, "0123456789"))};
  // The one text message is received first; the silence limit then runs out in the following
  // receive.
  EXPECT_EQ(ending_of(*dial(server.url(), {.silence = 100ms})), "中继好久没有回应，重新连接");
  // Refusing the message begins a close, which this relay never answers.
  EXPECT_THAT(error_of([&] { dial(server.url(), {.silence = 500ms, .message_bytes = 9})->receive({}); }),
              testing::HasSubstr("中继"));
}

TEST(Link, EndsWhenTheRelayStopsReading) {
  TestHttpServer server{sending("")};
  const std::string megabyte(1024 * 1024, 'x');
  const auto stalling = dial(server.url(), {.stall = 200ms});
  // 32 MiB stay far below the default queue limit of 256 MiB, so each send succeeds. Writing
  // starts in receive, where the relay's refusal to read exceeds the stall limit.
  for (int count = 0; count < 32; ++count) ASSERT_TRUE(stalling->send(megabyte));
  EXPECT_EQ(ending_of(*stalling), "和中继的连接断了：中继不再接收数据");

  const auto overflowing = dial(server.url(), {.queued_bytes = 1000});
  // One megabyte is above the 1000 bytes allowed, so this first send already overflows the queue,
  // and receive fails before it writes anything.
  EXPECT_FALSE(overflowing->send(megabyte));
  EXPECT_EQ(ending_of(*overflowing), "和中继的连接断了：中继不再接收数据");
}

TEST(Link, AStopEndsTheWait) {
  TestHttpServer server{sending("")};
  const auto link = dial(server.url());
  // Declared last, so it is destroyed first: its destructor requests the stop and joins the thread
  // while the link and the server still exist.
  const std::jthread reader{
      [&](std::stop_token stop) { EXPECT_EQ(ending_of(*link, stop), "和中继的连接断了"); }};
}

}  // namespace
}  // namespace zelvik::remote
