#include "desktop/voice/dsp.h"

#include <numbers>

#include "desktop/voice/testing/fixtures.h"

namespace zelvik::voice {
namespace {

using enum platform::SampleFormat;
using testing::ElementsAre;
using testing::FloatNear;
using testing::Pointwise;

Samples convert(platform::AudioFormat format, std::string_view bytes, std::size_t packet_size = SIZE_MAX) {
  CaptureDsp dsp{format};
  Samples all;
  for (; !bytes.empty(); bytes.remove_prefix(std::min(packet_size, bytes.size()))) {
    std::ranges::copy(dsp.process(bytes.substr(0, packet_size)), std::back_inserter(all));
  }
  return all;
}

/// One second, heard `delay` seconds late.
Samples tone(double hertz, std::uint32_t rate, double delay = 0) {
  Samples samples(rate);
  for (std::size_t i = 0; i < rate; ++i)
    samples[i] = std::sin(2 * std::numbers::pi * hertz * (1.0 * i / rate - delay));
  return samples;
}

SampleSpan settled(const Samples& samples) { return SampleSpan{samples}.subspan(100); }

TEST(CaptureDsp, ScalesEveryFormatToOne) {
  const std::pair<platform::SampleFormat, std::string> cases[] = {
      {i8, bytes_of<std::int8_t>({-128, 0, 64, 0})},
      {i16, bytes_of<std::int16_t>({-32768, 0, 16384, 0})},
      {i32, bytes_of<std::int32_t>({INT32_MIN, 0, 1 << 30, 0})},
      {u8, bytes_of<std::uint8_t>({0, 128, 192, 0})},
      {u16, bytes_of<std::uint16_t>({0, 32768, 49152, 0})},
      {f32, bytes_of<float>({-1, 0, 0.5, 0})},
      {f64, bytes_of<double>({-1, 0, 0.5, 0})},
  };
  for (const auto& [format, bytes] : cases)
    EXPECT_THAT(convert({1, 16000, format}, bytes), ElementsAre(-1, 0, 0.5));
}

TEST(CaptureDsp, AveragesChannelsAndFillsInASlowDevice) {
  const std::string frames = bytes_of<float>({1, 2, 3, 4, 4, 4, 0, 0, 24, 9});
  EXPECT_THAT(convert({3, 8000, f32}, frames), ElementsAre(2, 3, 4, 6));
}

TEST(CaptureDsp, KeepsSpeechIntactWhereverPacketsEnd) {
  for (const std::uint32_t rate : {44100, 48000}) {
    const Samples expected = tone(1000, sample_rate, 16.0 / rate);
    for (const std::size_t packet_frames : {1, 7, 441}) {
      const Samples result =
          convert({1, rate, f32}, bytes_of(tone(1000, rate)), packet_frames * sizeof(float));
      ASSERT_EQ(result.size(), expected.size());
      EXPECT_THAT(settled(result), Pointwise(FloatNear(0.01), settled(expected)));
    }
  }
}

TEST(CaptureDsp, RemovesWhatWouldFoldBack) {
  EXPECT_LT(rms(settled(convert({1, 48000, f32}, bytes_of(tone(13000, 48000))))), 0.005);
}

TEST(Meter, IsLinearInDecibels) {
  const std::pair<float, float> cases[] = {{0, 0},        {0.003f, 0}, {0.01f, 0.25f},
                                           {0.1f, 0.75f}, {0.5f, 1},   {NAN, 0}};
  for (const auto& [rms, level] : cases) EXPECT_NEAR(meter_level(rms), level, 1e-6) << rms;
}

}  // namespace
}  // namespace zelvik::voice
