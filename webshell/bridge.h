// The native half of the script bridge: runs the pages' calls, and sends answers and events back.
//
// A page posts "<id>\n<command>\n<arguments as JSON>". It receives batches: JSON arrays of
// ["resolve", id, answer], ["reject", id, text] and ["event", name, payload], in the order they arose.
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

  /// What a window must run before its page's scripts.
  static std::string start_script(const std::string& window);

  void add_window(const std::string& window);
  void remove_window(const std::string& window);
  std::vector<std::string> windows() const;

  /// Handles a text that a window's page posted. Call on the UI thread.
  void receive(const std::string& window, std::string_view text);

 private:
  struct Page {
    std::set<std::string, std::less<>> heard_events;
    /// The batch so far, without its closing bracket.
    std::string outbox;
  };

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
  Channel<std::monostate> event_wakeups_;
  Tasks tasks_;
};

}  // namespace zelvik::webshell
