// The desktop's end of one recognizer child.
#pragma once

#include <thread>

#include "base/json.h"
#include "desktop/voice/protocol.h"

namespace zelvik::voice {

/// One thread at a time uses it. Dropping it kills the child, as does a request on `abandon` during a
/// call. After a failure it is of no more use.
class VoiceHost {
 public:
  /// Starts `program` as the child and waits until it is ready. May fail with BrokenComponent.
  VoiceHost(const fs::path& program, const fs::path& component, Clock& clock, std::stop_token abandon = {});

  std::string recognize_utterance(SampleSpan samples, std::stop_token abandon = {});
  bool host_still_running();

 private:
  template <class Exchange>
  auto within(Duration limit, std::string_view too_late, std::stop_token abandon, Exchange exchange);
  void await_ready();
  /// The next line that is a JSON object; the speech library may print others.
  Json read_host_line();
  std::optional<std::string> read_line();

  Clock& clock_;
  /// Before the child, whose end it waits for.
  std::jthread error_reader_;
  platform::Child child_;
  std::string unread_;
  std::uint32_t last_id_ = 0;
};

}  // namespace zelvik::voice
