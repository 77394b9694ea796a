// One dictation while it runs: its microphone, its pace, its events, and the ways to end it.
#pragma once

#include "desktop/voice/capture.h"
#include "desktop/voice/dictation.h"
#include "desktop/voice/recognizer.h"
#include "platform/environment.h"
#include "webshell/event_sink.h"

namespace zelvik::voice {

/// What dictation needs of the machine. Tests bring their own.
struct Equipment {
  OpenMicrophone open_microphone = platform::open_default_microphone;
  std::function<fs::path()> host_program = platform::current_program;
  Clock& clock = system_clock();
};

struct Outcome {
  VoiceEndReason reason = VoiceEndReason::error;
  /// Empty after an error.
  std::string text;
  std::optional<std::string> error;
};

class VoiceSession {
 public:
  /// Opens the microphone, or fails with a text for the user.
  VoiceSession(std::uint64_t serial, std::string window, const Equipment& equipment,
               webshell::EventSink& events);

  /// Runs the dictation to its end, with `host` if that still runs and else with a new child, which it
  /// leaves there. An error leaves none. The microphone is closed when it returns.
  Outcome voice_session_task(std::unique_ptr<VoiceHost>& host, const fs::path& component);
  /// Tells the front end, and whoever waits, that the dictation is over.
  void announce(const Outcome& outcome);
  const Outcome& await_outcome() const { return outcome_.get(); }

  // Any thread may call these three. Each does what the one before does, and more.

  /// Closes the microphone. What was said until now is still recognised.
  void stop();
  /// No text follows, and the end is not announced.
  void cancel();
  /// Kills a child that is at work, so that the dictation ends at once.
  void abandon();

  const std::uint64_t serial;
  /// The label of the window that started it.
  const std::string window;

 private:
  std::unique_ptr<VoiceHost> start_voice_host(const fs::path& component);
  Outcome listen(VoiceHost& host);
  void voice_level_ticker();
  void emit_voice_text(const std::string& text);
  void emit_mic_error(const std::string& text);

  const Equipment& equipment_;
  webshell::EventSink& events_;
  std::stop_source stopped_;
  std::stop_source abandoned_;
  /// Events go out under its lock, so that none follows a cancel.
  Guarded<bool> cancelled_;
  std::promise<Outcome> announced_;
  const std::shared_future<Outcome> outcome_ = announced_.get_future();
  /// Last: its thread uses the rest.
  Capture capture_;
};

}  // namespace zelvik::voice
