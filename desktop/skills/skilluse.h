// Which skills past conversations used, read from the session logs that the agent writes.
#pragma once

#include <map>
#include <set>
#include <vector>

#include "base/guarded.h"
#include "base/path.h"

namespace zelvik::skills {

class SkillUsage {
 public:
  using SlugsByThread = std::map<std::string, std::vector<std::string>>;

  explicit SkillUsage(fs::path sessions_dir) : sessions_dir_{std::move(sessions_dir)} {}

  /// The threads that used any of `slugs`. Only logs that changed since the last scan are read;
  /// what cannot be read is skipped.
  SlugsByThread scan_skill_usage(const std::vector<std::string>& slugs);

 private:
  struct FileUsage {
    std::uint64_t len = 0;
    std::uint64_t modified_ms = 0;
    /// Every skill that the log names, whether it was asked for or not.
    std::set<std::string> skills;
  };

  fs::path sessions_dir_;
  Guarded<std::map<fs::path, FileUsage>> cache_;
};

}  // namespace zelvik::skills
