#include "platform/opener.h"

#include "platform/process.h"

namespace zelvik::platform {
namespace {

/// xdg-open hands most files to the desktop and ends at once. Where it runs the program itself, that
/// program's life tells nothing about the opening, so only an answer within this limit is heard.
constexpr Duration opener_answer_limit = 5s;

/// Its exit code when "a required tool could not be found": nothing on this system opens the file.
constexpr int no_tool_found = 3;

}  // namespace

void open_url(const std::string& url) { spawn_detached({"xdg-open", {url}}); }

// Absolute, so that a name that begins with "-" is never read as an option.
void open_path(const fs::path& path) {
  std::optional<int> code;
  try {
    code = spawn_detached({"xdg-open", {fs::absolute(path).string()}}, opener_answer_limit);
  } catch (const std::exception& error) {
    throw NoOpener{"xdg-open cannot be started", error};
  }
  if (code == no_tool_found) throw NoOpener{"xdg-open found no program for it"};
  if (code && *code != 0) fail("xdg-open ended with code {}", *code);
}

void reveal_path(const fs::path& path) { open_path(fs::absolute(path).parent_path()); }

}  // namespace zelvik::platform
