#include "desktop/assistant/configure.h"

#include "base/text.h"
#include "desktop/account/profile.h"
#include "desktop/state/model_address.h"

namespace zelvik::assistant {
namespace {

void merge(AssistantConfig& stored, const AssistantConfig& entered) {
  leave_address(stored, entered);
  if (const auto key = trim(entered.api_key); !key.empty()) stored.api_key = key;
  stored.base_url = trim(entered.base_url);
  stored.model = trim(entered.model);
  stored.cwd = trim(entered.cwd);
  stored.projects.clear();
  for (const std::string& project : entered.projects) {
    if (!trim(project).empty()) stored.projects.emplace_back(trim(project));
  }
}

}  // namespace

bool assistant_set_config(AppState& state, const AssistantState& agent, const AssistantConfig& entered) {
  bool folder_changed = false;
  state.settings.update([&](Settings& settings) {
    folder_changed = trim(entered.cwd) != trim(settings.assistant.cwd);
    merge(settings.assistant, entered);
  });
  return folder_changed && agent.running();
}

void assistant_use_managed(AppState& state, webshell::EventSink& events) {
  const auto profile = state.profile.get();
  if (!profile) fail("还没有同步到配置，先点「立即同步」");
  if (!account::apply_assistant_endpoint(state, events, *profile, account::Takeover::forced)) {
    fail("服务端还没有开通助手服务，请联系管理员");
  }
}

AssistantStatus assistant_set_computer(AppState& state, const Places& places, const AssistantState& agent,
                                       const ComputerConfig& computer) {
  state.settings.update([&](Settings& settings) { settings.computer = computer; });
  return assistant_status(state, places, agent);
}

}  // namespace zelvik::assistant
