// The file of scheduled tasks. The front end owns what is in it; only its outer shape is checked here.
#pragma once

#include <mutex>

#include "base/clock.h"
#include "base/json.h"
#include "base/path.h"

namespace zelvik::assistant {

class TaskFile {
 public:
  explicit TaskFile(const fs::path& data_dir, const Clock& clock = system_clock())
      : path_{data_dir / "assistant-tasks.json"}, clock_{clock} {}

  /// A broken file is moved aside, and the answer is then an empty list with a `warning`.
  Json load();
  void save(const Json& data);

 private:
  Json set_aside();

  const fs::path path_;
  const Clock& clock_;
  std::mutex mutex_;
  /// The last load failed, so the file holds something of which there is no other copy.
  bool unread_ = false;
};

}  // namespace zelvik::assistant
