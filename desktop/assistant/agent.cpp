/*
 * Builds the command for the agent process, starts it and carries lines between it and the window.
 * start() prepares the files and folders, puts the new child into child_ and gives it two reader
 * tasks, one for its output and one for its errors. send() writes to whichever child is current.
 * Who takes the child out of child_ settles how its end is told: stop_assistant() does it
 * silently, and codex_reader() reports an exit only if it still finds its own child there.
 */
#include "desktop/assistant/agent.h"

#include "base/ansi.h"
#include "base/log.h"
#include "base/text.h"
#include "desktop/assistant/browser_profile.h"
#include "desktop/assistant/codex_config.h"
#include "desktop/assistant/live.h"
#include "desktop/assistant/model_endpoint.h"
#include "desktop/state/event_names.h"
#include "platform/environment.h"
#include "platform/files.h"
#include "platform/process.h"

namespace zelvik::assistant {
namespace {

/// An agent that has closed its output and still runs after this long is of no more use.
constexpr Duration exit_limit = 10s;

// Puts the folder first, so that its programs are found before others of the same name. A folder
// whose name holds the separator is quoted, or it would be read as two entries: with ';', the
// folder a;b gives "a;b"; and then the old PATH.
std::string path_led_by(const fs::path& folder) {
  const char separator = platform::path_list_separator();
  const std::string first = to_utf8(folder);
  const std::string_view quote = first.find(separator) == first.npos ? "" : "\"";
  return fmt::format("{0}{1}{0}{2}{3}", quote, first, separator, platform::get_env("PATH").value_or(""));
}

/// The proxy variables are gone from our own environment already.
platform::Command agent_command(const Places& places, const AssistantConfig& config,
                                const std::optional<fs::path>& node) {
  // Comes before the address check, so a missing key is reported before a bad address.
  const ModelEndpoint endpoint = model_endpoint(config);
  if (!config.base_url.starts_with("https://") && !config.base_url.starts_with("http://")) {
    fail("API 地址必须以 http(s):// 开头");
  }
  platform::Command command{
      .program = places.codex_exe_path(),
      .arguments = {"app-server"},
      .environment = {{"CODEX_HOME", to_utf8(places.codex_home())},
                      {"WYV_API_KEY", endpoint.api_key},
                      {"WYV_BASE_URL", endpoint.root},
                      {"WYV_IMAGE_DIR", to_utf8(image_output_dir(config))},
                      {"RUST_LOG", "warn"}},
      .working_folder = work_dir(config),
  };
  if (node) command.environment["PATH"] = path_led_by(node->parent_path());
  return command;
}

/// The agent stores its conversations as it goes, and says only here that the disk refused one. The
/// window is told at once, while the answer is still on screen to be copied.
bool tells_of_unstored_conversation(std::string_view line) {
  return platform::names_full_disk(line) || line.find("database or disk is full") != line.npos;
}

void codex_stderr_reader(platform::Pipe& errors, webshell::EventSink& events) {
  platform::read_lines(errors, [&](const std::string& line) {
    if (trim(line).empty()) return;
    const std::string text = without_ansi_colours(line);
    log::warn("codex: {}", text);
    if (tells_of_unstored_conversation(text)) events.emit(event_name::assistant_unsaved, text);
  });
}

}  // namespace

// Shared by the two reader tasks and by a send() under way, so it outlives its removal from child_
// until the last of them lets go.
struct AssistantState::AgentChild {
  explicit AgentChild(const platform::Command& command) : process{command} {}

  platform::Child process;
  // One lock for each child, held for a whole line, so that lines from two threads do not mix.
  std::mutex writing;
};

AssistantState::AssistantState(const Places& places, const SettingsStore& settings,
                               webshell::EventSink& events)
    : places_{places}, settings_{settings}, events_{events} {}

// Killing the child brings the reader tasks, which use this object, to the end of their input.
AssistantState::~AssistantState() { stop_assistant(); }

void AssistantState::start() {
  // Held to the end, so a second caller waits and then finds the child running.
  std::scoped_lock turn{changing_};
  if (running()) return;

  const Settings settings = settings_.snapshot();
  const auto node = places_.find_node();
  // Built before anything is written: a missing key or a bad address fails here and leaves the
  // configuration untouched.
  const platform::Command command = agent_command(places_, settings.assistant, node);
  if (node) prepare_tool_servers(settings.assistant);
  write_codex_config(places_, settings.assistant, settings.computer, node);
  with_context(fmt::format("无法创建工作目录 {}", command.working_folder),
               [&] { platform::create_folder(command.working_folder); });

  const auto child = with_context(fmt::format("无法启动 {}", command.program),
                                  [&] { return std::make_shared<AgentChild>(command); });
  log::info("assistant: codex app-server started, pid {}, cwd {}", child->process.id(),
            command.working_folder);
  // Must come before the readers start, since codex_reader() drops every line of a child that is
  // not in child_.
  child_.set(child);
  tasks_.spawn("assistant output", [this, child] { codex_reader(child); });
  tasks_.spawn("assistant errors", [this, child] { codex_stderr_reader(*child->process.errors, events_); });
}

void AssistantState::stop_assistant() {
  std::scoped_lock turn{changing_};
  // The child is taken out before it is killed. Its reader then no longer finds it in child_ and
  // stays silent about the exit.
  if (const auto child = child_.exchange(nullptr)) {
    attempt([&] { child->process.kill(); });
    log::info("assistant: stopped");
  }
}

void AssistantState::send(std::string line) {
  const auto child = child_.get();
  if (!child) fail("助手未在运行");
  // This is not changing_, so stop_assistant() can still kill a child that has stopped reading,
  // which ends a blocked write.
  std::scoped_lock turn{child->writing};
  with_context("写入助手进程失败", [&] { child->process.input->write(line += '\n'); });
}

void AssistantState::prepare_tool_servers(const AssistantConfig& config) {
  // The event log is trimmed before the child starts, while old files are pruned in the
  // background, so that the start need not wait for them.
  if (places_.live_relay_path()) {
    trim_live_events(places_);
    tasks_.spawn("live pruning", [this] { prune_live_files(places_, unix_millis_now()); });
  }
  if (places_.browser_server_path()) {
    prepare_browser_profile(places_.browser_profile(), local_data_dir(), work_dir(config), system_clock());
  }
}

// Events go out under the lock: the next child's client counts its requests from 1 again, and would
// take a late line of this child for an answer.
void AssistantState::codex_reader(const std::shared_ptr<AgentChild>& child) {
  attempt([&] {
    platform::read_lines(*child->process.output, [&](const std::string& line) {
      const auto held = child_.lock();
      if (*held == child && !trim(line).empty()) events_.emit(event_name::assistant_message, line);
    });
  });

  // Stays empty if the wait brings no code. The exit is reported all the same.
  std::optional<int> code;
  attempt([&] {
    code = child->process.wait_for(exit_limit);
    child->process.kill();  // Also the tool servers that it left behind.
  });
  const auto held = child_.lock();
  // The child was stopped, and perhaps another has been started since.
  if (*held != child) return;
  // Without this, running() would stay true and start() would do nothing from then on.
  held->reset();
  log::warn("assistant: codex app-server exited (code {})", code ? fmt::format("Some({})", *code) : "None");
  events_.emit(event_name::assistant_exit, code);
}

}  // namespace zelvik::assistant
