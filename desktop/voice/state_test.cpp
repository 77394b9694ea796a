/*
 * Drives VoiceState from command to event with a fake microphone and a scripted child. A test
 * sends samples into room, whose microphone hands them to the capture; the child answers with its
 * request number and the count of samples, and the tests read the events, the log and the returned
 * texts. The last two tests turn to the install and its status, with a manifest from a local
 * server.
 */
#include "desktop/voice/state.h"

#include "base/channel.h"
#include "base/testing/manual_clock.h"
#include "desktop/account/testing/fixtures.h"
#include "desktop/voice/testing/fixtures.h"
#include "desktop/voice/voice_status.h"
#include "platform/file_status.h"

namespace zelvik::voice {
namespace {

using platform::MicrophoneError;
using platform::MicrophoneFault;
using testing::ElementsAre;
using testing::IsEmpty;

/// Ticks pass by themselves, and quickly. Limits and the idle timer wait for the test.
struct TestClock final : Clock {
  Instant now() const override { return manual.now(); }
  std::uint64_t unix_seconds() const override { return manual.unix_seconds(); }
  bool sleep(Duration duration, std::stop_token stop) override {
    // A tick of 120 ms takes 6 ms, while a wait of 1 s or more sleeps on manual.
    return duration < 1s ? system_clock().sleep(duration / 20, stop) : manual.sleep(duration, stop);
  }

  ManualClock manual;
};

// The device behind FakeMicrophone. The capture reads it while the test changes it, hence the
// atomics; format and on_opening are plain, so set them only while no microphone is open.
struct Room {
  platform::AudioFormat format{1, sample_rate, platform::SampleFormat::f32};
  std::function<void()> on_opening = [] {};
  Channel<Samples> sounds;
  std::atomic<int> unheard = 0;
  std::atomic<bool> unplugged = false;
  std::atomic<int> open_microphones = 0;
};

class FakeMicrophone final : public platform::Microphone {
 public:
  explicit FakeMicrophone(Room& room) : room_{room} {
    // If this throws, the destructor does not run, so the microphone must not be counted yet.
    room_.on_opening();
    ++room_.open_microphones;
  }
  ~FakeMicrophone() override { --room_.open_microphones; }

  platform::AudioFormat format() const override { return room_.format; }

  std::string read(Duration limit) override {
    if (room_.unplugged) throw MicrophoneError{MicrophoneFault::unavailable, "gone"};
    const auto samples = room_.sounds.receive_for(limit);
    if (!samples) return {};
    --room_.unheard;
    return bytes_of(*samples);
  }

 private:
  Room& room_;
};

class VoiceTest : public account::AccountTest {
 protected:
  VoiceTest() { install_scripted(folder); }

  std::uint64_t start() { return voice.voice_start({"main"}); }

  void play(Samples samples) {
    ++room.unheard;
    room.sounds.send(std::move(samples));
    // Waits until the microphone has taken the sound, so that a following stop or unplugging
    // cannot come before it.
    ASSERT_TRUE(eventually([&] { return room.unheard == 0; }));
  }

  /// Too short for a preview, so the child is asked exactly once.
  std::optional<std::string> dictate_a_word() {
    start();
    play(speech(300ms));
    return voice.voice_stop();
  }

  Json await_end() {
    EXPECT_TRUE(eventually([&] { return !events.payloads(event_name::voice_ended).empty(); }));
    // These hold as soon as the event is out, because the session is closed and taken from the
    // slots before it is announced.
    EXPECT_EQ(room.open_microphones, 0);
    EXPECT_FALSE(voice.listening());
    return events.payloads(event_name::voice_ended).at(0);
  }

  const fs::path folder = component_folder(dir.path());
  Room room;
  TestClock clock;
  // Last, so that it is destroyed first: its destructor ends the sessions, which use room and
  // clock.
  VoiceState voice{dir.path(),
                   events,
                   ui,
                   {[this] { return std::make_unique<FakeMicrophone>(room); }, test_recognizer, clock}};
};

TEST_F(VoiceTest, EndsByItselfAfterThePause) {
  EXPECT_EQ(start(), 1u);
  EXPECT_EQ(error_of([&] { start(); }), "已经在听了");
  play(speech(300ms));
  play(silence(4s));

  // 300 ms and 4 s are 68800 samples, of which 68799 reach the child.
  EXPECT_EQ(await_end(), parse_json(R"({"serial":1,"text":"1:68799","reason":"done","error":null})"));
  EXPECT_THAT(logged.lines(),
              ElementsAre("voice #1 started", "voice session ended (Done) after 4.3s of audio",
                          "voice #1 ended: done, 7 chars"));
  EXPECT_EQ(voice.voice_stop(), std::nullopt);
}

TEST_F(VoiceTest, TheChildIsKeptForFiveMinutesAfterEachDictation) {
  EXPECT_EQ(dictate_a_word(), "1:4799");
  // Numbers 2 and 3 come from the same child. The two waits add up to 598 s, so each dictation
  // must have started the five minutes anew.
  for (const char* expected : {"2:4799", "3:4799"}) {
    clock.manual.await_sleepers();
    clock.manual.advance(299s);
    EXPECT_EQ(dictate_a_word(), expected);
  }
  // The child is dropped on another thread after the advance. A dictation that comes sooner still
  // gets the old child and restarts the timer, so this tries again until the count is back at 1.
  EXPECT_TRUE(eventually([&] {
    clock.manual.await_sleepers();
    clock.manual.advance(300s);
    return dictate_a_word() == "1:4799";
  }));
}

TEST_F(VoiceTest, AFailedChildEndsTheDictationAndIsReplaced) {
  install_scripted(folder, {ready, "listen", R"(say {"error":"坏了"})"});
  EXPECT_EQ(error_of([&] { dictate_a_word(); }), "坏了");
  EXPECT_EQ(await_end(), parse_json(R"({"serial":1,"text":"","reason":"error","error":"坏了"})"));

  install_scripted(folder);
  // Number 1 again shows a new child.
  EXPECT_EQ(dictate_a_word(), "1:4799");
}

TEST_F(VoiceTest, ABrokenComponentIsDeleted) {
  install_scripted(folder, {R"(say {"broken":true,"error":"缺"})"});
  start();
  EXPECT_EQ(await_end()["error"], "语音组件好像坏了（缺），已经删掉，再点一次麦克风会重新下载");
  EXPECT_EQ(error_of([&] { start(); }), "not_installed");
}

TEST_F(VoiceTest, AMicrophoneThatCannotBeUsedFailsTheStart) {
  const std::pair<platform::AudioFormat, std::string> formats[] = {
      {{2, 48000, platform::SampleFormat::other},
       "Device audio format could not be mapped to a supported format"},
      {{0, 48000, platform::SampleFormat::f32}, "channel count must be at least 1"},
      {{1, 0, platform::SampleFormat::f32}, "sample rate must be at least 1 Hz"},
  };
  for (const auto& [format, reason] : formats) {
    room.format = format;
    EXPECT_EQ(error_of([&] { start(); }), "麦克风打不开：" + reason);
    // The fake opened without complaint, so the start itself must have closed it again.
    EXPECT_EQ(room.open_microphones, 0);
  }
  room.on_opening = [] { throw MicrophoneError{MicrophoneFault::denied, "no"}; };
  EXPECT_THAT(error_of([&] { start(); }), testing::StartsWith("麦克风权限关着"));
  EXPECT_FALSE(voice.listening());
}

TEST_F(VoiceTest, UnpluggingKeepsWhatWasSaid) {
  start();
  play(speech(300ms));
  room.unplugged = true;
  EXPECT_EQ(await_end()["text"], "1:4799");
  EXPECT_THAT(events.payloads(event_name::voice_mic_error), ElementsAre(Json{1, "没找到麦克风（拔掉了？）"}));
}

TEST_F(VoiceTest, OnlyItsOwnWindowCancelsADictation) {
  start();
  play(speech(300ms));
  voice.voice_window_watch("session-1");
  EXPECT_TRUE(voice.listening());
  voice.voice_window_watch("main");
  EXPECT_EQ(room.open_microphones, 0);

  clock.manual.await_sleepers();
  // Waits for the session's end, after which no event can come, so the empty lists below are
  // final.
  voice.release_component();
  EXPECT_THAT(events.payloads(event_name::voice_text), IsEmpty());
  EXPECT_THAT(events.payloads(event_name::voice_ended), IsEmpty());

  // The window goes while the microphone opens, which the last check of voice_start must notice.
  room.on_opening = [&] { ui.windows.set({}); };
  EXPECT_EQ(error_of([&] { start(); }), "窗口已经关了");
  EXPECT_EQ(room.open_microphones, 0);
}

TEST_F(VoiceTest, ABusyChildDelaysNeitherTheLevelNorTheRemoval) {
  install_scripted(folder, {ready, "listen", "hang"});
  start();
  play(speech(1s));
  // The session's thread is now stuck waiting for the child's answer, so the level below can only
  // come from the ticker's thread.
  ASSERT_TRUE(eventually([&] { return platform::path_exists(folder / "hanging"); }));
  play(sound(0.5f, 100ms));
  EXPECT_TRUE(eventually([&] {
    return std::ranges::count(events.payloads(event_name::voice_level), Json{1, 1.0}) > 0;
  }));

  // The limit of the request waits on the manual clock, which nobody advances here, so this
  // returns only because the child is killed.
  voice.voice_remove();
  EXPECT_EQ(room.open_microphones, 0);
  EXPECT_FALSE(voice.listening());
  EXPECT_FALSE(platform::path_exists(folder));
  EXPECT_THAT(events.payloads(event_name::voice_ended), IsEmpty());
  voice.voice_remove();
}

TEST_F(VoiceTest, NoDictationStartsOnAComponentRemovedWhileTheMicrophoneOpened) {
  // The removal runs in the middle of voice_start, and would hang if the start held removal_ by
  // then.
  room.on_opening = [&] { voice.voice_remove(); };
  EXPECT_EQ(error_of([&] { start(); }), "not_installed");
  EXPECT_FALSE(voice.listening());
  EXPECT_EQ(room.open_microphones, 0);
  EXPECT_THAT(events.payloads(event_name::voice_ended), IsEmpty());
}

TEST_F(VoiceTest, AnInstallIsRefusedWhenTheManifestLacksAFileThatTheRecognizerNeeds) {
  const std::string needed[] = {platform::library_file_name("sherpa-onnx-c-api"),
                                platform::library_file_name("onnxruntime"), "model.int8.onnx", "tokens.txt"};
  for (const std::string& missing : needed) {
    account::Manifest manifest;
    for (const std::string& name : needed) {
      if (name != missing) manifest.files.push_back({name, "https://127.0.0.1:1/", to_hex(sha256("x")), 1});
    }
    account::TestHttpServer server{{signed_reply(compact(encode(manifest)))}};
    sign_in_at({server.url()});
    EXPECT_EQ(error_of([&] { voice_install(state, events); }),
              fmt::format("语音组件清单里少了 {}，联系管理员", missing));
  }
}

TEST_F(VoiceTest, TheStatusCountsWhatIsMissingOrOfAnotherSize) {
  EXPECT_EQ(
      compact(encode(voice_status(state, voice))),
      R"({"installed":true,"platform":"x86_64-pc-windows-msvc","download_bytes":0,"error":null,"cause":"",)"
      R"("listening":false,"available":null,"missing":[]})");

  // Five bytes, where the manifest below lists four. Without an activation that manifest cannot be
  // had, so the status carries an error.
  platform::write_file(folder / "tokens.txt", "12345");
  const VoiceStatus unsigned_in = voice_status(state, voice);
  EXPECT_FALSE(unsigned_in.installed);
  EXPECT_EQ(unsigned_in.error, "请先导入激活码");
  EXPECT_EQ(unsigned_in.available, std::nullopt);

  const std::uint64_t model_size = platform::try_file_status(folder / "model.int8.onnx")->size;
  const auto entry = [](std::string name, std::uint64_t size, std::optional<std::uint64_t> fetched = {}) {
    return account::EngineFile{.name = std::move(name),
                               .url = "https://127.0.0.1:1/",
                               .sha256 = to_hex(sha256("x")),
                               .size = size,
                               .download_size = fetched};
  };
  // The model matches its size on disk and counts nothing. tokens.txt has 5 bytes instead of 4 and
  // counts 4; "more" is absent and counts its download size of 300, not 900. Together they make
  // 304.
  const account::Manifest manifest{
      .files = {entry("model.int8.onnx", model_size), entry("tokens.txt", 4), entry("more", 900, 300)}};
  account::TestHttpServer server{{signed_reply(compact(encode(manifest)))}};
  sign_in_at({server.url()});
  const VoiceStatus status = voice_status(state, voice);
  EXPECT_EQ(status.error, std::nullopt);
  EXPECT_THAT(status.missing, ElementsAre("tokens.txt", "more"));
  EXPECT_EQ(status.download_bytes, 304u);
  ASSERT_TRUE(status.available);
  EXPECT_EQ(compact(encode(*status.available)), compact(encode(manifest)));

  install_scripted(folder);
  platform::remove_file(folder / "installed.json");
  EXPECT_FALSE(voice_component_files(folder));

  // Restores installed.json, so that the next check depends on the library alone.
  install_scripted(folder);
  platform::remove_file(folder / platform::library_file_name("onnxruntime"));
  EXPECT_FALSE(voice_component_files(folder));
}

}  // namespace
}  // namespace zelvik::voice
