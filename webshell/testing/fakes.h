// The shell's two interfaces for unit tests: they record what a subsystem asks of them.
#pragma once

#include <set>

#include "base/guarded.h"
#include "webshell/event_sink.h"
#include "webshell/system_ui.h"

namespace zelvik::webshell {

class RecordedEvents final : public EventSink {
 public:
  struct Event {
    /// Empty when it went to every window.
    std::string window;
    std::string name;
    Json payload;
  };

  std::vector<Event> all() const { return events_.get(); }

  std::vector<Json> payloads(std::string_view name) const {
    std::vector<Json> found;
    for (const Event& event : all()) {
      if (event.name == name) found.push_back(event.payload);
    }
    return found;
  }

 private:
  void deliver(std::optional<std::string_view> window, std::string_view name,
               const OrderedJson& payload) override {
    events_.lock()->push_back({std::string{window.value_or("")}, std::string{name}, to_sorted(payload)});
  }

  Guarded<std::vector<Event>> events_;
};

class FakeSystemUi final : public SystemUi {
 public:
  /// What the user picks in a dialog, and which button they press.
  std::vector<fs::path> picked;
  std::optional<std::size_t> pressed;
  /// Thrown by open_path and reveal_path after noting them, as by a system that cannot open the path.
  std::exception_ptr open_failure;
  Guarded<std::set<std::string>> windows{{main_window_label}};

  /// One line for each request, such as "open <path>" or "ask <message>".
  std::vector<std::string> requests() const { return requests_.get(); }

  std::optional<fs::path> pick_folder(const std::string& window,
                                      const platform::PickOptions& options) override {
    return pick_files(window, options).empty() ? std::nullopt : std::optional{picked.front()};
  }

  std::vector<fs::path> pick_files(const std::string&, const platform::PickOptions& options) override {
    note("pick", options.title + " in " + to_utf8(options.start_folder));
    return picked;
  }

  std::optional<std::size_t> ask(const std::string&, const platform::Warning& warning) override {
    note("ask", warning.message);
    return pressed;
  }

  void notify(const std::string& title, const std::string& body) override {
    note("notify", title + ": " + body);
  }
  void open_url(const std::string& url) override { note("open", url); }
  void open_path(const fs::path& path) override {
    note("open", to_utf8(path));
    if (open_failure) std::rethrow_exception(open_failure);
  }
  void reveal_path(const fs::path& path) override {
    note("reveal", to_utf8(path));
    if (open_failure) std::rethrow_exception(open_failure);
  }
  bool has_window(const std::string& window) const override { return windows.lock()->contains(window); }
  bool with_window(const std::string&, const std::function<void(platform::WebWindow&)>&) override {
    return false;
  }
  void restart() override { requests_.lock()->push_back("restart"); }
  void exit_now(int) override { requests_.lock()->push_back("exit"); }

 private:
  void note(const std::string& kind, const std::string& detail) {
    requests_.lock()->push_back(kind + " " + detail);
  }

  Guarded<std::vector<std::string>> requests_;
};

}  // namespace zelvik::webshell
