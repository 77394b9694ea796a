// The agent process, `codex app-server`. Its JSON-RPC lines pass through here unread.
#pragma once

#include <memory>

#include "base/guarded.h"
#include "base/tasks.h"
#include "desktop/assistant/places.h"
#include "webshell/event_sink.h"

namespace zelvik::assistant {

/// Holds at most one child. Any thread may call; a call may wait for the child.
class AssistantState {
 public:
  AssistantState(const Places& places, const SettingsStore& settings, webshell::EventSink& events);
  ~AssistantState();

  /// Does nothing while a child runs, so a changed setting needs a stop first.
  void start();
  /// Ends the child and what it started. Nothing more is heard of it, not even its exit.
  void stop_assistant();
  /// Writes one line. It waits while the child does not read, until the child is stopped.
  void send(std::string line);
  bool running() const { return child_.get() != nullptr; }

 private:
  struct AgentChild;

  void prepare_tool_servers(const AssistantConfig& config);
  void codex_reader(const std::shared_ptr<AgentChild>& child);

  const Places& places_;
  const SettingsStore& settings_;
  webshell::EventSink& events_;
  /// Starts and stops take turns.
  std::mutex changing_;
  Guarded<std::shared_ptr<AgentChild>> child_;
  Tasks tasks_;
};

}  // namespace zelvik::assistant
