/*
 * Reads a child's pipes to their end in blocks of up to 16 KiB. Lines are split on the caller's
 * thread, while run_command gathers output and errors on two threads at once. A child that fills
 * one pipe is therefore never stuck while the other is being read.
 */
#include "platform/process.h"

#include <array>
#include <future>

#include "base/error.h"
#include "base/line_splitter.h"

namespace zelvik::platform {
namespace {

void read_to_end(Pipe& pipe, const std::function<void(std::string_view)>& on_bytes) {
  std::array<char, 16 * 1024> buffer;
  while (const std::size_t count = pipe.read(buffer)) on_bytes({buffer.data(), count});
}

std::future<std::string> collect(Pipe& pipe) {
  return std::async(std::launch::async, [&pipe] {
    std::string all;
    read_to_end(pipe, [&](std::string_view bytes) { all += bytes; });
    return all;
  });
}

}  // namespace

void read_lines(Pipe& pipe, const std::function<void(std::string)>& on_line) {
  LineSplitter splitter{on_line};
  read_to_end(pipe, [&](std::string_view bytes) { splitter.feed(bytes); });
  splitter.finish();
}

CommandResult run_command(const Command& command, Duration limit) {
  Child child{command};
  child.input.reset();
  auto output = collect(*child.output);
  auto errors = collect(*child.errors);
  const auto exit_code = child.wait_for(limit);
  child.kill();  // Also what it left behind, which would hold the pipes open.
  // Leaving by this failure also waits for both readers, since a future from std::async blocks in
  // its destructor. The futures go before `child`, whose pipes they read.
  if (!exit_code) fail("{} did not end within {} ms", command.program.filename(), limit.count());
  return {*exit_code, output.get(), errors.get()};
}

}  // namespace zelvik::platform
