/*
 * Answers the commands for logs, links and notices straight from AppState and SystemUi.
 */
#include "desktop/commands/general.h"

#include "desktop/files/open_path.h"
#include "desktop/proxy/core.h"

namespace zelvik::commands {

std::vector<std::string> get_logs(const AppState& state) {
  constexpr std::size_t service_line_count = 300;
  std::vector<std::string> lines = state.recent_log.lines();
  // Without an active tun, the log in memory is the whole answer.
  if (!state.runtime.get().tun_active) return lines;
  const std::vector<std::string> of_service = proxy::service_core_log_tail(service_line_count);
  lines.insert(lines.end(), of_service.begin(), of_service.end());
  return lines;
}

void open_url(webshell::SystemUi& ui, const std::string& url) {
  if (!url.starts_with("https://") && !url.starts_with("http://")) fail("只允许打开 http(s) 链接");
  ui.open_url(url);
}

void reveal_logs(const AppState& state, webshell::SystemUi& ui, const webshell::Caller& caller) {
  files::open_path_safely(ui, caller, to_utf8(state.data_dir));
}

// Reading and emptying happen under one lock, so a notice added meanwhile waits for the next call.
std::vector<std::string> take_notices(AppState& state) { return std::exchange(*state.notices.lock(), {}); }

}  // namespace zelvik::commands
