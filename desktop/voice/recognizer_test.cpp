/*
 * Runs VoiceHost against a scripted child that obeys a list of orders, and checks the numbering of
 * requests, the answers that are passed over, the texts of failures and the time limits. A
 * scripted answer reads "request:samples", so 1:0 is the first request with no samples. Time
 * stands still until a test advances the manual clock.
 */
#include "desktop/voice/recognizer.h"

#include <future>

#include "base/testing/manual_clock.h"
#include "desktop/voice/testing/fixtures.h"

namespace zelvik::voice {
namespace {

class RecognizerTest : public testing::Test {
 protected:
  VoiceHost start(const std::vector<std::string>& orders) {
    install_scripted(dir.path(), orders);
    return {test_recognizer(), dir.path(), clock};
  }

  TempDir dir;
  ManualClock clock;
};

TEST_F(RecognizerTest, NumbersItsRequestsAndCutsThemAtAMinute) {
  VoiceHost host = start({"chatter", R"(say {"ready":null})"});
  EXPECT_EQ(host.recognize_utterance({}), "1:0");
  // 61 s are 976000 samples, but the child counts 960000, which is 60 s at 16000 a second.
  EXPECT_EQ(host.recognize_utterance(speech(61s)), "2:960000");
  EXPECT_TRUE(host.host_still_running());
}

TEST_F(RecognizerTest, SkipsWhatIsNotItsAnswer) {
  VoiceHost host = start({"say loading", "say [1]", ready, "listen", R"(say {"id":7,"text":"no"})",
                          R"(say {"id":1.5,"text":"no"})", R"(say {"id":1,"text":5}%0D)"});
  // The answers with id 7 and 1.5 are passed over; id 1 is its own, and a text that is not a
  // string counts as empty.
  EXPECT_EQ(host.recognize_utterance(speech(1s)), "");
  EXPECT_EQ(host.recognize_utterance(speech(1s)), "2:16000");
}

TEST_F(RecognizerTest, EachFaultOfTheChildHasItsText) {
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"exit 3"}, "语音识别意外退出了（退出码 3）"},
      {{R"(say {"ok": 1})"}, R"(语音识别启动时回了看不懂的东西：{"ok":1})"},
      {{R"(say {"error":"不行","ready":1})"}, "不行"},
      {{ready, "listen", R"(say {"error":"坏了","id":0})"}, "坏了"},
      {{ready, "listen", "say %FF"}, "读语音识别的输出失败"},
      {{ready, "listen", "exit 9"}, "语音识别意外退出了（退出码 9）"},
      {{ready, "exit 0"}, "语音识别不在了"},
  };
  for (const auto& [orders, text] : cases) {
    EXPECT_EQ(error_of([&, &orders = orders] { start(orders).recognize_utterance(speech(10s)); }), text);
  }
  EXPECT_EQ(error_of([&] { VoiceHost(dir / "missing", dir.path(), clock); }), "语音识别启动不了");
}

TEST_F(RecognizerTest, AHungChildIsGivenUp) {
  const auto error_after = [&](Duration limit, auto action) {
    auto failure = std::async(std::launch::async, [&] { return error_of(action); });
    // The limit must be running before the clock moves, or the advance would pass unseen and get
    // would wait forever.
    clock.await_sleepers();
    clock.advance(limit);
    return failure.get();
  };
  EXPECT_EQ(error_after(40s, [&] { start({"hang"}); }), "语音识别启动太久没反应");

  // It does not even read, so the limit must end a write.
  VoiceHost host = start({ready, "hang"});
  EXPECT_EQ(error_after(30s, [&] { host.recognize_utterance(speech(10s)); }), "语音识别太久没出结果");
  EXPECT_FALSE(host.host_still_running());
}

}  // namespace
}  // namespace zelvik::voice
