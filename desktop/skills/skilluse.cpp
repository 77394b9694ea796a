/*
 * Finds the session logs below one folder, asks each which skills it shows, and turns the answers
 * into lists of skills by thread. Results are cached by path and reused while a log's size and
 * modification time stay the same. The lock is held for the whole scan, so a second scan waits for
 * the first.
 */
#include "desktop/skills/skilluse.h"

#include <algorithm>

#include "base/error.h"
#include "base/text.h"
#include "desktop/skills/session_log.h"
#include "platform/file_status.h"

namespace zelvik::skills {
namespace {

// The sessions folder itself is depth 0.
constexpr int max_depth = 5;

struct Rollout {
  fs::path path;
  std::string thread_id;
};

/// A log is named "rollout-<time>-<thread id>.jsonl".
std::optional<std::string> thread_id_of(std::string_view name) {
  constexpr std::string_view extension = ".jsonl";
  constexpr std::string_view shape = "xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx";
  if (!name.starts_with("rollout-") || !name.ends_with(extension)) return std::nullopt;
  name.remove_suffix(extension.size());
  // `min` keeps a short name from wrapping the subtraction; the comparison then fails on the
  // length.
  const std::string_view id = name.substr(name.size() - std::min(name.size(), shape.size()));
  const auto fits = [](char c, char wanted) {
    return wanted == '-' ? c == '-' : contains("0123456789abcdefABCDEF", {&c, 1});
  };
  if (!std::ranges::equal(id, shape, fits)) return std::nullopt;
  return std::string{id};
}

void collect_rollout_files(const fs::path& folder, std::vector<Rollout>& found, int depth) {
  if (depth > max_depth) return;
  const auto visit = [&](const platform::FolderEntry& entry) {
    if (entry.status.kind == platform::FileKind::folder) {
      collect_rollout_files(folder / entry.name, found, depth + 1);
    } else if (entry.status.kind == platform::FileKind::file) {
      if (auto id = thread_id_of(to_utf8(entry.name))) found.push_back({folder / entry.name, std::move(*id)});
    }
    return true;
  };
  // Guarded folder by folder, so one that cannot be listed does not cost the others.
  attempt([&] { platform::list_folder(folder, visit); });
}

}  // namespace

SkillUsage::SlugsByThread SkillUsage::scan_skill_usage(const std::vector<std::string>& slugs) {
  if (slugs.empty()) return {};
  std::vector<Rollout> rollouts;
  collect_rollout_files(sessions_dir_, rollouts, 0);

  const auto cache = cache_.lock();
  // Only logs found in this scan are put back, which drops the entries of deleted ones.
  const auto known = std::exchange(*cache, {});
  SlugsByThread used;
  for (const auto& [path, thread_id] : rollouts) {
    // A Windows listing lags behind a file that is still being written, so the file itself is asked.
    const auto status = platform::try_file_status(path);
    if (!status) continue;
    const auto old = known.find(path);
    const bool unchanged = old != known.end() && old->second.len == status->size &&
                           old->second.modified_ms == status->modified_ms;
    // The status was taken before the reading, so a log that grows meanwhile looks changed next
    // time.
    const FileUsage& usage = (*cache)[path] =
        unchanged ? old->second : FileUsage{status->size, status->modified_ms, skills_in_log(path)};

    for (const std::string& slug : usage.skills) {
      // `used[thread_id]` is reached only for a wanted slug, so threads without one get no entry.
      // Two logs may share a thread, hence the test for duplicates.
      if (std::ranges::count(slugs, slug) > 0 && std::ranges::count(used[thread_id], slug) == 0)
        used[thread_id].push_back(slug);
    }
  }
  return used;
}

}  // namespace zelvik::skills
