// The dictation commands. One dictation listens at a time, and its recognizer child is kept for the next.
#pragma once

#include <mutex>
#include <set>

#include "base/tasks.h"
#include "desktop/voice/session.h"
#include "webshell/command_table.h"
#include "webshell/system_ui.h"

namespace zelvik::voice {

/// Any thread may call; a call may wait for the microphone or the child.
class VoiceState {
 public:
  VoiceState(const fs::path& data_dir, webshell::EventSink& events, const webshell::SystemUi& ui,
             Equipment equipment = {});
  ~VoiceState() { release_component(); }

  /// Answers the serial that the dictation's events carry.
  std::uint64_t voice_start(const webshell::Caller& caller);
  /// Answers the final text; nothing when no dictation was listening.
  std::optional<std::string> voice_stop();
  void voice_cancel();
  /// Cancels the dictation of a window that is gone.
  void voice_window_watch(const std::string& window);
  void voice_remove();

  /// Ends every dictation and every child, and returns when they are gone.
  void release_component();
  bool listening() const { return slots_.lock()->listening != nullptr; }

 private:
  using Session = std::shared_ptr<VoiceSession>;

  struct Slots {
    Session listening;
    /// With those that were stopped or cancelled, and still recognise their last segment.
    std::set<Session> unfinished;
    std::unique_ptr<VoiceHost> kept_host;
    std::stop_source idle_timer;

    std::unique_ptr<VoiceHost> take_kept_host();
  };

  void run(const Session& session);
  void finish_voice_session(const Session& session, std::unique_ptr<VoiceHost> host);
  void drop_idle_host(std::stop_token timer);

  const fs::path component_;
  webshell::EventSink& events_;
  const webshell::SystemUi& ui_;
  const Equipment equipment_;
  std::atomic<std::uint64_t> last_serial_ = 0;
  Guarded<Slots> slots_;
  /// A removal holds it from the release to the deletion; a start, from its check to its registration.
  std::mutex removal_;
  Tasks tasks_;
};

}  // namespace zelvik::voice
