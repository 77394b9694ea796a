// The native half of the script bridge: runs the pages' calls, and sends answers and events back.
//
// A page posts "<id>\n<command>\n<arguments as JSON>". It receives batches: JSON arrays of
// ["resolve", id, answer], ["reject", id, text] and ["event", name, payload], in the order they arose.
//
// The answer of a command that runs on the UI thread comes as ["resolve", id, answer, mark]: the page
// may keep it, and name its mark when it calls the command again, as "<id> <mark>\n<command>\n…". An
// answer that is the same as the one under that mark then comes as ["same", id, mark]. A window that
// polls, say, the status each second thus gets a few bytes while nothing changes.
#pragma once

#include <atomic>
#include <set>
#include <variant>

#include "base/channel.h"
#include "base/guarded.h"
#include "base/tasks.h"
#include "webshell/command_table.h"
#include "webshell/event_sink.h"

namespace zelvik::webshell {

/// A call as a page posts it.
struct Call {
  std::uint64_t id;
  /// The mark of the answer that the page holds from the last call of the same command.
  std::optional<std::uint64_t> kept_mark;
  std::string name;
  std::string arguments;
};

class Bridge final : public EventSink {
 public:
  struct Transport {
    /// Runs the function on the UI thread soon.
    std::function<void(std::function<void()>)> post;
    /// Hands a batch to a window's page. Called on the UI thread.
    std::function<void(const std::string& window, const std::string& batch)> send;
  };

  /// Adds the bridge's own commands to `commands`. A page may send events between windows, but none
  /// whose name begins with one of `native_events` or with "shell://": those come from this side alone.
  Bridge(CommandTable& commands, Transport transport, std::vector<std::string> native_events = {});

  /// What a window must run before its page's scripts. It asks `asked_at_start` (commands without
  /// arguments) at once, and the page's first call of each takes that answer.
  static std::string start_script(const std::string& window, const std::vector<std::string>& asked_at_start);

  void add_window(const std::string& window);
  void remove_window(const std::string& window);
  std::vector<std::string> windows() const;

  /// Handles a text that a window's page posted. Call on the UI thread.
  void receive(const std::string& window, std::string_view text);

 private:
  /// The last answer that a page was sent for one of the commands that run on the UI thread.
  struct Kept {
    std::uint64_t mark = 0;
    std::string answer;
  };

  struct Page {
    std::set<std::string, std::less<>> heard_events;
    /// The batch so far, without its closing bracket.
    std::string outbox;
    std::map<std::string, Kept, std::less<>> kept;
  };

  /// Runs a call on the UI thread, and queues its answer, marked, or "same" when the page holds it.
  void answer_here(const std::string& window, const Command* command, const Call& call);

  void run_on_worker(const Command& command, std::function<void()> work);
  void listen(const Caller& caller, std::string event);
  void forward(const std::optional<std::string>& window, const std::string& event,
               const OrderedJson& payload);
  void deliver(std::optional<std::string_view> window, std::string_view event,
               const OrderedJson& payload) override;

  void enqueue(const std::string& window, std::string_view item);
  void send_events_at_intervals(std::stop_token stop);
  void flush(const std::string& window);

  const CommandTable& commands_;
  Transport transport_;
  const std::vector<std::string> native_events_;
  Guarded<std::map<std::string, Page>> pages_;
  /// The waiting calls of each ordered command. Only the UI thread touches the map.
  std::map<const Command*, Channel<std::function<void()>>> queues_;
  /// Set by the first event of a batch, which also wakes the task that sends it.
  std::atomic<bool> events_waiting_ = false;
  /// The last mark given to a kept answer. Only the UI thread touches it.
  std::uint64_t last_mark_ = 0;
  Channel<std::monostate> event_wakeups_;
  Tasks tasks_;
};

}  // namespace zelvik::webshell
