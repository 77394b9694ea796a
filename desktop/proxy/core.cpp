#include "desktop/proxy/core.h"

#include <algorithm>

#include "base/log.h"
#include "base/text.h"
#include "platform/files.h"

namespace zelvik::proxy {
namespace {

constexpr std::string_view core_line_prefix = "[core] ";
constexpr Duration run_limit = 120s;
constexpr Duration stop_limit = 3s;
/// The service's log grows for as long as its core runs, and the log page asks every two seconds.
constexpr std::uint64_t log_tail_bytes = 256 * 1024;
/// As many of a child's last lines as a failure may quote.
constexpr std::size_t kept_lines = 16;

template <class Line>
std::vector<Line> last(std::vector<Line> lines, std::size_t count) {
  if (lines.size() > count) lines.erase(lines.begin(), lines.end() - count);
  return lines;
}

std::string core_line(std::string_view line) { return std::string{core_line_prefix} + std::string{line}; }

platform::CommandResult run_core(const platform::Command& command) {
  return with_context("无法运行内核", [&] { return platform::run_command(command, run_limit); });
}

platform::Command command_for(const CoreFiles& files, const char* verb) {
  return {files.program, {verb, "-c", to_utf8(files.config), "-D", to_utf8(files.working_folder)}};
}

platform::Child spawn_core(const CoreFiles& files) {
  platform::Command command = command_for(files, "run");
  command.arguments.emplace_back("--disable-color");
  return with_context("无法启动内核进程", [&] { return platform::Child{command}; });
}

/// Sends each line to the log page, and keeps the last ones for a failure to quote.
std::jthread read_core_output(std::unique_ptr<platform::Pipe> pipe, RecentLog& recent_log,
                              std::shared_ptr<CoreChild::Lines> said) {
  return std::jthread{[pipe = std::move(pipe), &recent_log, said = std::move(said)] {
    attempt([&] {
      platform::read_lines(*pipe, [&](auto line) {
        std::string text = to_utf8_lossy(line);
        recent_log.push_log_line(core_line(text));
        said->with([&](auto& lines) {
          lines.push_back(std::move(text));
          if (lines.size() > kept_lines) lines.pop_front();
        });
      });
    });
  }};
}

/// The end of a file, from the start of a line.
std::string read_tail(const fs::path& path) {
  platform::File file{path, platform::File::Mode::read};
  const std::uint64_t size = file.size();
  std::string bytes(std::min(size, log_tail_bytes), '\0');
  file.seek(size - bytes.size());
  bytes.resize(file.read(bytes));
  return size > log_tail_bytes ? bytes.substr(bytes.find('\n') + 1) : bytes;
}

}  // namespace

fs::path locate_core_exe(const Machine& machine) {
  const fs::path program = machine.program(core_program_name);
  if (!platform::path_exists(program)) fail("内核文件缺失：{}（请重新安装）", program);
  return program;
}

void end_leftover_cores(const Machine& machine) {
  std::size_t count = 0;
  attempt([&] { count = platform::terminate_processes_of(locate_core_exe(machine)); });
  if (count > 0) log::warn("killed {} leftover core process(es) from a previous run", count);
}

void check_core_config(const CoreFiles& files, const std::optional<std::string>& version) {
  const auto result = run_core(command_for(files, "check"));
  if (result.exit_code == 0) return;
  fail("配置校验失败（{}）：{}", ipc::core_named(version),
       ipc::last_words(trim(result.errors).empty() ? result.output : result.errors));
}

std::optional<std::string> core_program_version(const fs::path& program) {
  platform::CommandResult result{.exit_code = -1};
  attempt([&] { result = run_core({program, {"version"}}); });
  if (result.exit_code != 0) return std::nullopt;
  const std::string_view first_line = split(result.output, '\n').front();
  return ipc::core_version_in(result.output).value_or(to_utf8_lossy(trim(first_line)));
}

CoreChild::CoreChild(const CoreFiles& files, RecentLog& recent_log) : child_{spawn_core(files)} {
  child_.input.reset();
  readers_.push_back(read_core_output(std::move(child_.output), recent_log, said_));
  readers_.push_back(read_core_output(std::move(child_.errors), recent_log, said_));
  log::info("core started, pid {}", child_.id());
}

CoreChild::~CoreChild() {
  attempt([&] {
    child_.request_stop();
    if (child_.wait_for(stop_limit)) return log::info("core stopped, pid {}", child_.id());
    child_.kill();
    log::warn("core killed after timeout, pid {}", child_.id());
    // One that not even that ends is stuck in the system, and holds its output open. Its readers are left
    // to end with it, so that the exit need not wait for them.
    if (!child_.wait_for(0ms)) std::ranges::for_each(readers_, &std::jthread::detach);
  });
}

bool CoreChild::running() {
  if (!child_.wait_for(0ms)) return true;
  child_.kill();  // Also whatever it started, which would hold the pipes open.
  readers_.clear();
  return false;
}

std::vector<std::string> CoreChild::last_lines(std::size_t count) const {
  return last(said_->with([](const auto& lines) {
    return std::vector<std::string>{lines.begin(), lines.end()};
  }),
              count);
}

std::vector<std::string> service_core_lines(std::size_t count) {
  std::string text;
  attempt([&] { text = read_tail(ipc::service_dir() / "core.log"); });
  std::vector<std::string> lines;
  for (const std::string_view line : last(split_lines(text), count)) lines.push_back(to_utf8_lossy(line));
  return lines;
}

std::vector<std::string> service_core_log_tail(std::size_t count) {
  std::vector<std::string> lines = service_core_lines(count);
  for (std::string& line : lines) line = core_line(line);
  return lines;
}

}  // namespace zelvik::proxy
