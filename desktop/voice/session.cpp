/*
 * Runs one dictation on the thread that calls voice_session_task: it reuses or starts the child,
 * then wakes at every tick to hand the captured sound to the Dictation, which calls back for
 * recognition and for text to show. A second thread reports the sound level meanwhile. Three
 * shared signals end the work: stopped_ wakes both loops, cancelled_ silences the texts and the
 * end, and abandoned_ breaks off the child. The outcome then goes to announce, which must run once
 * for each session so that waiters wake.
 */
#include "desktop/voice/session.h"

#include "base/log.h"
#include "base/scope_exit.h"
#include "base/text.h"
#include "desktop/voice/dsp.h"
#include "desktop/voice/voice_files.h"

namespace zelvik::voice {
namespace {

constexpr Duration tick = 120ms;
constexpr Duration level_interval = 100ms;

// Indexed by the value of VoiceEndReason, so the order must follow that enum.
constexpr std::array logged_reasons{"Stopped", "Done", "Idle"};

/// JSON holds doubles, and 0.3f merely widened would be written as 0.30000001192092896.
double shortest_form(float number) { return parse_json(fmt::format("{}", number)).get<double>(); }

}  // namespace

VoiceSession::VoiceSession(std::uint64_t serial, std::string window, const Equipment& equipment,
                           webshell::EventSink& events)
    : serial{serial},
      window{std::move(window)},
      equipment_{equipment},
      events_{events},
      capture_{equipment.open_microphone, [this](const std::string& text) { emit_mic_error(text); }} {}

void VoiceSession::stop() {
  stopped_.request_stop();
  capture_.close();
}

void VoiceSession::cancel() {
  // The flag comes first: a task woken by the stop could otherwise still send its text before the
  // flag is up.
  cancelled_.set(true);
  stop();
}

void VoiceSession::abandon() {
  cancel();
  abandoned_.request_stop();
}

Outcome VoiceSession::voice_session_task(std::unique_ptr<VoiceHost>& host, const fs::path& component) {
  std::jthread meter;
  // Declared after meter, so it runs first: the ticker watches stopped_ alone, and joining it
  // without this stop would hang after an error.
  const ScopeExit stopping{[this] { stop(); }};
  try {
    meter = std::jthread{[this] { voice_level_ticker(); }};
    if (!host || !host->host_still_running()) host = start_voice_host(component);
    return listen(*host);
  } catch (const std::exception& error) {
    host.reset();
    return {.error = chain_of(error)};
  }
}

std::unique_ptr<VoiceHost> VoiceSession::start_voice_host(const fs::path& component) {
  const fs::path program = with_context("找不到程序自己的路径", equipment_.host_program);
  try {
    return std::make_unique<VoiceHost>(program, component, equipment_.clock, abandoned_.get_token());
  } catch (const BrokenComponent& complaint) {
    throw Error{discard_broken_component(component, complaint.what())};
  }
}

// Sound that arrives while the child starts or recognises waits in the capture for the next tick.
Outcome VoiceSession::listen(VoiceHost& host) {
  // Recognition gets the token of abandon, not of stop, so that a stop lets the last segment
  // finish.
  Dictation dictation{
      [&](SampleSpan samples) { return host.recognize_utterance(samples, abandoned_.get_token()); },
      [this](const std::string& text) { emit_voice_text(text); }, stopped_.get_token()};
  std::size_t total_samples = 0;
  const auto take = [&] {
    Samples samples = capture_.take_captured_samples();
    total_samples += samples.size();
    return samples;
  };

  std::optional<VoiceEndReason> reason;
  while (!reason) {
    reason =
        equipment_.clock.sleep(tick, stopped_.get_token()) ? dictation.hear(take()) : VoiceEndReason::stopped;
  }
  // The microphone closes before the last take, so that rest holds everything captured since the
  // last tick and nothing comes after it.
  stop();
  const Samples rest = take();
  log::info("voice session ended ({}) after {:.1f}s of audio",
            logged_reasons[static_cast<std::size_t>(*reason)],
            static_cast<float>(total_samples) / sample_rate);
  return {*reason, dictation.finish(rest)};
}

void VoiceSession::voice_level_ticker() {
  do {
    events_.emit(event_name::voice_level,
                 OrderedJson::array({serial, shortest_form(meter_level(capture_.level()))}));
  } while (equipment_.clock.sleep(level_interval, stopped_.get_token()));
}

void VoiceSession::emit_voice_text(const std::string& text) {
  const auto cancelled = cancelled_.lock();
  if (!*cancelled) events_.emit(event_name::voice_text, OrderedJson{{"serial", serial}, {"text", text}});
}

void VoiceSession::emit_mic_error(const std::string& text) {
  log::warn("voice capture error: {}", text);
  events_.emit(event_name::voice_mic_error, OrderedJson::array({serial, text}));
  // Called by the capture, so it only signals; listen wakes and closes the capture itself.
  stopped_.request_stop();
}

void VoiceSession::announce(const Outcome& outcome) {
  if (const auto cancelled = cancelled_.lock(); !*cancelled) {
    const auto& [reason, text, error] = outcome;
    log::info("voice #{} ended: {}, {} chars{}", serial, name_of(reason), char_count(text),
              error ? "，" + *error : "");
    events_.emit(
        event_name::voice_ended,
        OrderedJson{
            {"serial", serial}, {"text", text}, {"reason", name_of(reason)}, {"error", encode(error)}});
  }
  // Set even after a cancel, since release_component waits for it; a second set_value would throw.
  announced_.set_value(outcome);
}

}  // namespace zelvik::voice
