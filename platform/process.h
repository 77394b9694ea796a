// Child processes. None gets a console window, or any handle but its three standard streams.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "base/clock.h"
#include "base/path.h"

namespace zelvik::platform {

struct Command {
  /// A full path. On Linux a bare name is looked up in PATH.
  fs::path program;
  std::vector<std::string> arguments;
  /// Changes to our own environment; an empty optional removes the variable.
  std::map<std::string, std::optional<std::string>> environment;
  /// Empty for our own.
  fs::path working_folder;
};

/// Our end of one of a child's standard streams. It may outlive the Child, on another thread.
class Pipe {
 public:
  virtual ~Pipe() = default;
  /// Waits for some bytes; 0 at the end of the stream.
  virtual std::size_t read(std::span<char> buffer) = 0;
  /// Writes all of the bytes; fails when the child has closed its end.
  virtual void write(std::string_view bytes) = 0;
};

/// A running child with pipes on its standard streams. Dropping it kills it. It survives a crash of
/// this process, though: a proxy core that dies with us would leave the machine without a network.
class Child {
 public:
  /// Fails with the system's reason.
  explicit Child(const Command& command);
  Child(const Child&) = delete;
  ~Child();

  std::uint32_t id() const;
  /// The exit code once the child has ended, waiting at most `limit` for that; on Linux, 128 plus
  /// the number of the signal that ended it. Any thread may wait, also while another kills.
  std::optional<int> wait_for(Duration limit);
  int wait();
  /// Asks the child to end where the system has a way to ask (SIGTERM); on Windows it ends the child.
  /// Either way without waiting for it.
  void request_stop();
  /// Ends the child and waits for it, on Windows 3 s at most. What it started ends too, unless on Windows
  /// that shows a window.
  void kill();

  /// Move a pipe out to hand it to a thread; reset `input` to let the child see the end of it.
  std::unique_ptr<Pipe> input;
  std::unique_ptr<Pipe> output;
  std::unique_ptr<Pipe> errors;

 private:
  struct Native;
  std::unique_ptr<Native> native_;
};

std::uint32_t current_process_id();

/// Our own standard streams, byte for byte, for when this process is the child. Take each only once.
std::unique_ptr<Pipe> take_standard_input();
std::unique_ptr<Pipe> take_standard_output();

/// Calls `on_line` for each line until the stream ends, by the rules of LineSplitter.
void read_lines(Pipe& pipe, const std::function<void(std::string line)>& on_line);

struct CommandResult {
  int exit_code = 0;
  /// As the child wrote them: not necessarily UTF-8.
  std::string output;
  std::string errors;
};

/// Runs a child to its end with an empty input. Kills it and fails when it takes longer than `limit`.
CommandResult run_command(const Command& command, Duration limit);

/// Starts a program that is on its own from then on, with no pipes.
void spawn_detached(const Command& command);
/// The same, and waits at most `limit` for it to end: then its exit code, else nothing, and it runs on.
std::optional<int> spawn_detached(const Command& command, Duration limit);

/// Ends every other process that runs exactly this program file, waits up to 3 s for each, and
/// answers how many there were.
std::size_t terminate_processes_of(const fs::path& program);

}  // namespace zelvik::platform
