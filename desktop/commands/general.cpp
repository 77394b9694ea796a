#include "desktop/commands/general.h"

namespace zelvik::commands {

std::vector<std::string> get_logs(const AppState& state) { return state.recent_log.lines(); }

void open_url(webshell::SystemUi& ui, const std::string& url) {
  if (!url.starts_with("https://") && !url.starts_with("http://")) fail("只允许打开 http(s) 链接");
  ui.open_url(url);
}

void reveal_logs(const AppState& state, webshell::SystemUi& ui) { ui.open_path(state.data_dir); }

}  // namespace zelvik::commands
