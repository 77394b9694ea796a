#include "desktop/voice/dictation.h"

#include "desktop/voice/testing/fixtures.h"

namespace zelvik::voice {
namespace {

using testing::Each;
using testing::ElementsAre;
using testing::IsEmpty;
using enum VoiceEndReason;

class DictationTest : public testing::Test {
 protected:
  /// Hands the sound over in ticks of 120 ms, until it is used up or the dictation ends.
  std::optional<VoiceEndReason> hear(const Samples& samples) {
    for (SampleSpan rest = samples; !rest.empty();) {
      const SampleSpan piece = rest.first(std::min(samples_in(120ms), rest.size()));
      rest = rest.subspan(piece.size());
      if (const auto reason = dictation.hear(piece)) return reason;
    }
    return std::nullopt;
  }

  std::string answer = "你好。";
  /// The length of each segment that was recognised.
  std::vector<Duration> asked;
  std::vector<std::string> shown;
  std::stop_source stop;
  Dictation dictation{[this](SampleSpan samples) {
                        asked.push_back(Duration{1s} * samples.size() / sample_rate);
                        return answer;
                      },
                      [this](const std::string& text) { shown.push_back(text); }, stop.get_token()};
};

TEST_F(DictationTest, PreviewsWhileSpeakingCutsAtAPauseAndEndsAfterThreeSeconds) {
  hear(speech(1200ms));
  EXPECT_THAT(shown, ElementsAre("你好", "你好"));
  hear(silence(720ms));
  EXPECT_THAT(asked, ElementsAre(600ms, 1200ms, 1800ms, 1920ms));
  EXPECT_EQ(shown.back(), "你好。");

  hear(speech(600ms));
  EXPECT_EQ(shown.back(), "你好。你好");
  EXPECT_EQ(hear(silence(2970ms)), std::nullopt);
  EXPECT_EQ(hear(silence(30ms)), done);
  EXPECT_EQ(dictation.finish({}), "你好。你好。");
}

TEST_F(DictationTest, SilenceEndsAfterThirtySecondsWithoutRecognising) {
  EXPECT_EQ(hear(silence(29970ms)), std::nullopt);
  EXPECT_EQ(hear(silence(30ms)), idle);
  EXPECT_EQ(dictation.finish({}), "");
  EXPECT_THAT(asked, IsEmpty());
}

TEST_F(DictationTest, ACoughIsNoTextAndDoesNotEndIt) {
  answer = " 。… ";
  hear(speech(600ms));
  EXPECT_EQ(hear(silence(29s)), std::nullopt);
  EXPECT_EQ(hear(silence(1s + 30ms)), idle);
  EXPECT_THAT(shown, Each(""));
}

TEST_F(DictationTest, SegmentsStayBounded) {
  hear(silence(24s));
  hear(speech(600ms));
  EXPECT_THAT(asked, ElementsAre(19560ms));

  hear(speech(30s));
  EXPECT_EQ(std::ranges::max(asked), 25080ms);
}

TEST_F(DictationTest, ANoisyRoomRaisesTheThreshold) {
  hear(sound(0.008f, 9s));
  hear(sound(0.02f, 1200ms));
  EXPECT_THAT(asked, IsEmpty());
  hear(speech(600ms));
  EXPECT_THAT(shown, ElementsAre("你好"));
}

TEST_F(DictationTest, AStopDropsThePreviewButNotTheWords) {
  stop.request_stop();
  hear(speech(600ms));
  EXPECT_THAT(shown, IsEmpty());
  EXPECT_EQ(dictation.finish(speech(50ms)), "你好。");
  EXPECT_THAT(asked, ElementsAre(600ms, 650ms));
}

TEST(SpeechDetector, KeepsALastSegmentThatIsFaintButNotOneThatIsShort) {
  const auto kept = [](const Samples& samples) {
    SpeechDetector detector;
    detector.feed(silence(150ms));
    detector.feed(samples);
    return detector.take_last_segment().has_value();
  };
  EXPECT_TRUE(kept(sound(0.005f, 60ms)));
  EXPECT_FALSE(kept(sound(0.003f, 60ms)));
  EXPECT_FALSE(kept(speech(49ms)));
}

TEST(Transcript, PutsASpaceOnlyBetweenLatinWords) {
  const std::array<std::string, 3> cases[] = {
      {"hello,", "world", "hello, world"},
      {"a", "　 1 ", "a 1"},
      {"你好", "world", "你好world"},
      {"hello", "世界", "hello世界"},
      {"", "hi", "hi"},
      {"a)", "b", "a)b"},
      {"hi", "。", "hi"},
  };
  for (const auto& [first, second, joined] : cases) {
    Transcript transcript;
    transcript.commit(first);
    transcript.commit(second);
    EXPECT_EQ(transcript.text(), joined);
  }
}

TEST(Transcript, AGuessLosesOneFullStop) {
  Transcript transcript;
  transcript.guess("好。.");
  EXPECT_EQ(transcript.text(), "好。");
}

}  // namespace
}  // namespace zelvik::voice
