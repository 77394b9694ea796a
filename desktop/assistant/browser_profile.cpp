/*
 * Makes the browser's profile folder ready and, if it holds no profile yet, moves an earlier one
 * into it. The earlier folder is named after a hash of the working folder, so it is searched for
 * under several spellings of that path. Trouble with the move is logged and does not stop the
 * caller, and the folder is created afterwards in any case.
 */
#include "desktop/assistant/browser_profile.h"

#include <vector>

#include "base/crypto.h"
#include "base/encoding.h"
#include "base/error.h"
#include "base/log.h"
#include "base/text.h"
#include "platform/file_status.h"
#include "platform/files.h"

namespace zelvik::assistant {
namespace {

constexpr std::size_t hash_digits = 7;
// With a look every 200 ms, this allows about twenty waits before the move is given up.
constexpr Duration release_limit = 4s;
constexpr Duration release_poll = 200ms;

// The folder alone proves nothing, since an empty one may have been created beforehand.
bool is_profile(const fs::path& folder) { return platform::is_file(folder / "Local State"); }

/// The ways in which the browser server may have seen the working folder written.
std::vector<std::string> spellings_of(const std::string& folder) {
  // The hash changes with every character, so the path is tried with and without its last slash
  // and with the drive letter in both cases: "c:\work\" gives "c:\work", "c:\work\", "c:\work" and
  // "C:\work".
  const std::string bare{trim_end(folder, "/\\")};
  std::vector spellings{bare, folder};
  if (bare.size() >= 2 && bare[1] == ':' && is_ascii_letter(bare[0])) {
    const char drive = to_lower_ascii(bare).front();
    spellings.push_back(drive + bare.substr(1));
    spellings.push_back(static_cast<char>(drive - 'a' + 'A') + bare.substr(1));
  }
  return spellings;
}

std::optional<fs::path> find_old_profile(const fs::path& local_data, const fs::path& work_dir) {
  for (const std::string& spelling : spellings_of(to_utf8(work_dir))) {
    const std::string name = "mcp-chrome-" + to_hex(sha256(spelling)).substr(0, hash_digits);
    // The first spelling that leads to a real profile wins.
    if (const fs::path folder = local_data / "ms-playwright-mcp" / name; is_profile(folder)) return folder;
  }
  return std::nullopt;
}

/// A running browser keeps its lock file open against writers.
bool in_use(const fs::path& profile) {
  const fs::path lock = profile / "lockfile";
  // Opening for append tests write access without changing the file. A lock file that is left over
  // but can be opened does not count as use.
  return platform::path_exists(lock) && !attempt([&] { platform::File{lock, platform::File::Mode::append}; });
}

bool wait_until_released(const fs::path& profile, Clock& clock) {
  const Instant deadline = clock.now() + release_limit;
  // Looks before it sleeps, so a profile that is not in use costs no wait.
  while (in_use(profile)) {
    if (clock.now() >= deadline) return false;
    clock.sleep(release_poll);
  }
  return true;
}

void adopt(const fs::path& old_profile, const fs::path& profile, Clock& clock) {
  if (!wait_until_released(old_profile, clock)) {
    return log::info("assistant: 以前的浏览器资料还开着，没搬：{}", old_profile);
  }
  std::error_code error;
  // Removes a file or an empty folder only. A folder with content gives an error and stays, and a
  // missing one gives none.
  fs::remove(profile, error);
  if (error) return log::warn("assistant: 浏览器资料夹 {} 里已经有东西，以前的没搬", profile);

  // An error here is overwritten by the rename, which then fails for want of the parent folder.
  fs::create_directories(profile.parent_path(), error);
  // Moves the profile as a whole. If it fails, the old one stays where it was.
  fs::rename(old_profile, profile, error);
  if (error)
    return log::warn("assistant: 浏览器资料没搬成（{}），登录过的网站要重新登录一次", error.message());
  log::info("assistant: 浏览器资料（网站登录状态）搬到了 {}", profile);
}

}  // namespace

void prepare_browser_profile(const fs::path& profile, const std::optional<fs::path>& local_data,
                             const fs::path& work_dir, Clock& clock) {
  // Once a profile is in place, no older one is looked for again.
  if (local_data && !is_profile(profile)) {
    if (const auto old_profile = find_old_profile(*local_data, work_dir)) adopt(*old_profile, profile, clock);
  }
  try {
    // Also puts back the empty folder that adopt() removed if its rename then failed.
    platform::create_folder(profile);
  } catch (const std::exception& error) {
    log::warn("assistant: 建不了浏览器资料夹 {}：{}", profile, error.what());
  }
}

}  // namespace zelvik::assistant
