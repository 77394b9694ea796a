/*
 * A text from a page is parsed into a call, whose command runs at once on the UI thread or on a
 * worker. Answers and events are appended to the outbox of their window, so they reach the page in
 * the order they were queued. Only `flush` empties an outbox, and it runs on the UI thread:
 * directly after a call there, or through `transport_.post` for workers and events. The pages are
 * shared between threads behind a lock.
 */
#include "webshell/bridge.h"

#include "base/clock.h"
#include "base/log.h"
#include "base/text.h"

namespace zelvik::embedded {
std::string_view bridge_script();
}

namespace zelvik::webshell {
namespace {

/// A batch costs the web view far more than the events in it, so a stream of them crosses once a frame.
/// An event after a pause, and every answer, crosses at once.
constexpr Duration event_interval = 16ms;

/// The events of the shell itself, such as "shell://file-drop".
constexpr std::string_view shell_events = "shell://";

// Only the first two line breaks separate, so the arguments may hold more. "2 1\ngreet\n{}" gives
// id 2, mark 1, the name "greet" and the arguments "{}".
std::optional<Call> parse_call(std::string_view text) {
  const std::size_t head_end = text.find('\n');
  const std::size_t name_end = text.find('\n', head_end + 1);
  const std::string_view head = text.substr(0, head_end);
  const std::size_t id_end = head.find(' ');
  const auto id = parse_integer<std::uint64_t>(head.substr(0, id_end));
  std::optional<std::uint64_t> mark;
  // A space announces a mark, so "7 " and "7 x" are refused whole rather than taken as calls
  // without one.
  if (id_end != head.npos && !(mark = parse_integer<std::uint64_t>(head.substr(id_end + 1))))
    return std::nullopt;
  // With no line break at all, `head_end + 1` wraps to 0 and the second search fails too, so this
  // one test covers both separators.
  if (!id || name_end == text.npos) return std::nullopt;
  return Call{*id, mark, std::string{text.substr(head_end + 1, name_end - head_end - 1)},
              std::string{text.substr(name_end + 1)}};
}

std::string quote(std::string_view text) { return compact(OrderedJson(text)); }

OrderedJson parse_arguments(const Call& call) {
  try {
    return parse_ordered_json(call.arguments);
  } catch (const Error& error) {
    fail("invalid args for command `{}`: {}", call.name, error.what());
  }
}

/// The answer of a call as JSON, or the item that rejects it.
struct Outcome {
  // A success stays bare JSON because the caller may still add a mark or send "same" instead; a
  // rejection is already a finished item.
  bool resolved;
  std::string text;
};

// An unknown command, bad arguments and a failing body all end here as a rejection, so no standard
// exception gets out to the UI loop or the worker.
Outcome run(const Command* command, const Call& call, const Caller& caller) {
  try {
    if (!command) fail("Command {} not found", call.name);
    return {true, compact(command->body(parse_arguments(call), caller))};
  } catch (const std::exception& error) {
    const bool whole_chain = command && command->reports_causes;
    // The page shows the words; the system's own text behind them is kept for whoever reads the log.
    if (!whole_chain && !causes_of(error).empty()) log::warn("{}: {}", call.name, chain_of(error));
    return {false,
            fmt::format(R"(["reject",{},{}])", call.id, quote(whole_chain ? chain_of(error) : error.what()))};
  }
}

/// Runs the call and answers the item that settles its promise.
std::string answer(const Command* command, const Call& call, const Caller& caller) {
  // This runs on workers, so it gives no mark: `last_mark_` belongs to the UI thread.
  Outcome outcome = run(command, call, caller);
  return outcome.resolved ? fmt::format(R"(["resolve",{},{}])", call.id, outcome.text) : outcome.text;
}

}  // namespace

Bridge::Bridge(CommandTable& commands, Transport transport, std::vector<std::string> native_events)
    : commands_{commands}, transport_{std::move(transport)}, native_events_{std::move(native_events)} {
  // Must come before the lines below, since adding a member function looks up its object among the
  // services provided so far.
  commands.provide(*this);
  commands.sync("shell:listen", &Bridge::listen, "event");
  commands.sync("shell:emit", &Bridge::forward, "target", "event", "payload");
  tasks_.spawn("event batches", [this](std::stop_token stop) { send_events_at_intervals(stop); });
}

// The script has to be an expression that can be called, because the window's label and the list
// are appended as its arguments, as in `("main", ["status"]);`.
std::string Bridge::start_script(const std::string& window, const std::vector<std::string>& asked_at_start) {
  return fmt::format("{}({}, {});\n", embedded::bridge_script(), quote(window),
                     compact(OrderedJson(asked_at_start)));
}

void Bridge::add_window(const std::string& window) { pages_.lock()->try_emplace(window); }

void Bridge::remove_window(const std::string& window) { pages_.lock()->erase(window); }

// Returns copies, so the caller can flush each window without holding the lock.
std::vector<std::string> Bridge::windows() const {
  const auto pages = pages_.lock();
  std::vector<std::string> labels;
  for (const auto& [label, page] : *pages) labels.push_back(label);
  return labels;
}

void Bridge::receive(const std::string& window, std::string_view text) {
  auto call = parse_call(text);
  if (!call) return;  // Without an id there is nobody to answer.

  const Command* command = commands_.find(call->name);
  if (command && command->asynchronous) {
    run_on_worker(*command, [this, command, window, call = std::move(*call)] {
      // Queue first, post second: a flush that ran before the answer was queued would leave it
      // lying until something else caused one.
      enqueue(window, answer(command, call, {window}));
      transport_.post([this, window] { flush(window); });
    });
  } else {
    answer_here(window, command, *call);
    // This also carries along any events that were waiting in the window's outbox.
    flush(window);
  }
}

void Bridge::answer_here(const std::string& window, const Command* command, const Call& call) {
  Outcome outcome = run(command, call, {window});
  if (!outcome.resolved) return enqueue(window, outcome.text);
  std::string& answer = outcome.text;
  const std::optional<std::string> item = pages_.with([&](auto& pages) -> std::optional<std::string> {
    const auto page = pages.find(window);
    if (page == pages.end()) return std::nullopt;
    Kept& kept = page->second.kept[call.name];
    // Both must match. If the page names mark 1 while mark 2 is kept, it gets the whole answer
    // under mark 3, even if the text has not changed.
    if (call.kept_mark == kept.mark && kept.answer == answer)
      return fmt::format(R"(["same",{},{}])", call.id, kept.mark);
    // The answer is moved away here, so the item below has to read it from `kept`.
    kept = {++last_mark_, std::move(answer)};
    return fmt::format(R"(["resolve",{},{},{}])", call.id, kept.answer, kept.mark);
  });
  // `enqueue` takes the lock on the pages itself, so it is called after `with` has let go. There
  // is no item if the window is gone.
  if (item) enqueue(window, *item);
}

void Bridge::run_on_worker(const Command& command, std::function<void()> work) {
  if (!command.ordered) return tasks_.spawn("command", std::move(work));

  const auto [entry, is_first_call] = queues_.try_emplace(&command);
  entry->second.send(std::move(work));
  if (!is_first_call) return;
  // One task serves the queue for all later calls of the command. Its reference stays valid
  // because a map does not move its entries and none is erased.
  tasks_.spawn("ordered commands", [&queue = entry->second](std::stop_token stop) {
    while (const auto next = queue.receive(stop)) (*next)();
  });
}

void Bridge::listen(const Caller& caller, std::string event) {
  // `at` throws for a window that was removed, where `[]` would bring its page back.
  pages_.lock()->at(caller.window).heard_events.insert(std::move(event));
}

void Bridge::forward(const std::optional<std::string>& window, const std::string& event,
                     const OrderedJson& payload) {
  // A page that could send them would speak for the agent, a phone or the microphone, or drop files.
  const auto is_prefix = [&](std::string_view prefix) { return event.starts_with(prefix); };
  if (is_prefix(shell_events) || std::ranges::any_of(native_events_, is_prefix))
    fail("a page may not send the event {}", event);
  // The event is queued while the command still runs, so a sender that listens to it finds it
  // ahead of the answer to its own call.
  deliver(window, event, payload);
}

void Bridge::deliver(std::optional<std::string_view> window, std::string_view event,
                     const OrderedJson& payload) {
  // Listeners are gathered under the lock and served after it; `enqueue` skips a window that was
  // removed in between.
  std::vector<std::string> listeners;
  pages_.with([&](const auto& pages) {
    for (const auto& [label, page] : pages) {
      if ((!window || label == *window) && page.heard_events.contains(event)) listeners.push_back(label);
    }
  });
  if (listeners.empty()) return;

  const std::string item = fmt::format(R"(["event",{},{}])", quote(event), compact(payload));
  for (const std::string& listener : listeners) enqueue(listener, item);
  // Only the event that turns the flag on sends a wakeup; later ones join the same batch. It must
  // already be in an outbox by then.
  if (!events_waiting_.exchange(true)) event_wakeups_.send({});
}

void Bridge::enqueue(const std::string& window, std::string_view item) {
  const auto pages = pages_.lock();
  const auto page = pages->find(window);
  if (page == pages->end()) return;
  std::string& outbox = page->second.outbox;
  // Two items grow the outbox from "" to "[a" and then "[a,b"; `flush` adds the closing bracket.
  outbox.append(outbox.empty() ? "[" : ",").append(item);
}

void Bridge::send_events_at_intervals(std::stop_token stop) {
  while (event_wakeups_.receive(stop)) {
    transport_.post([this] {
      // Cleared before the outboxes are emptied, so an event that arrives meanwhile wakes the task
      // again. In the other order it could be left behind with no wakeup.
      events_waiting_ = false;
      for (const std::string& window : windows()) flush(window);
    });
    // Sleeping after the post, not before it, lets the first event after a pause go out without
    // delay.
    system_clock().sleep(event_interval, stop);
  }
}

void Bridge::flush(const std::string& window) {
  std::string batch = pages_.with([&](auto& pages) {
    const auto page = pages.find(window);
    // Taking the text and emptying the outbox is one step under the lock, so no item is sent twice
    // or lost.
    return page == pages.end() ? std::string{} : std::exchange(page->second.outbox, {});
  });
  if (!batch.empty()) transport_.send(window, batch.append("]"));
}

}  // namespace zelvik::webshell
