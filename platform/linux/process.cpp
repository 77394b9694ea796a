#include "platform/process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>

#include <array>
#include <thread>

#include "base/scope_exit.h"
#include "base/text.h"
#include "platform/linux/descriptor.h"
#include "platform/linux/signals.h"

namespace zelvik::platform {
namespace {

constexpr Duration termination_limit = 3s;

class DescriptorPipe final : public Pipe {
 public:
  explicit DescriptorPipe(Descriptor descriptor) : descriptor_{std::move(descriptor)} {}

  std::size_t read(std::span<char> buffer) override {
    return checked([&] { return ::read(descriptor_.get(), buffer.data(), buffer.size()); });
  }

  void write(std::string_view bytes) override { write_all(descriptor_.get(), bytes); }

 private:
  Descriptor descriptor_;
};

struct PipeEnds {
  Descriptor reading;
  Descriptor writing;
};

PipeEnds make_pipe() {
  ::signal(SIGPIPE, SIG_IGN);  // Writing to a dead child is an error to report, not our end.
  int ends[2];
  checked([&] { return ::pipe2(ends, O_CLOEXEC); });
  return {Descriptor{ends[0]}, Descriptor{ends[1]}};
}

std::vector<std::string> environment_for(const Command& command) {
  std::vector<std::string> entries;
  for (char** entry = environ; *entry; ++entry) {
    if (!command.environment.contains(std::string{split(*entry, '=').front()})) entries.emplace_back(*entry);
  }
  for (const auto& [name, value] : command.environment) {
    if (value) entries.push_back(name + "=" + *value);
  }
  return entries;
}

std::vector<char*> pointers_to(std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  for (std::string& text : texts) pointers.push_back(text.data());
  pointers.push_back(nullptr);
  return pointers;
}

/// Starts the command as the leader of a session of its own, with these standard streams.
pid_t spawn(const Command& command, std::array<int, 3> streams) {
  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attributes;
  ::posix_spawn_file_actions_init(&actions);
  ::posix_spawnattr_init(&attributes);
  const ScopeExit destroy{[&] {
    ::posix_spawn_file_actions_destroy(&actions);
    ::posix_spawnattr_destroy(&attributes);
  }};

  for (int target = 0; const int stream : streams)
    ::posix_spawn_file_actions_adddup2(&actions, stream, target++);
  ::posix_spawn_file_actions_addclosefrom_np(&actions, streams.size());
  if (!command.working_folder.empty()) {
    ::posix_spawn_file_actions_addchdir_np(&actions, command.working_folder.c_str());
  }

  sigset_t signals;
  ::sigemptyset(&signals);
  ::posix_spawnattr_setsigmask(&attributes, &signals);
  ::sigfillset(&signals);
  ::posix_spawnattr_setsigdefault(&attributes, &signals);
  ::posix_spawnattr_setflags(&attributes,
                             POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

  std::vector<std::string> arguments = command.arguments;
  arguments.insert(arguments.begin(), command.program.string());
  std::vector<std::string> environment = environment_for(command);
  pid_t id = 0;
  const int error = ::posix_spawnp(&id, command.program.c_str(), &actions, &attributes,
                                   pointers_to(arguments).data(), pointers_to(environment).data());
  if (error != 0) fail_with_errno(error);
  return id;
}

/// A descriptor that becomes readable when the process ends.
Descriptor watch_process(pid_t id) {
  return Descriptor{static_cast<int>(checked([&] { return ::syscall(SYS_pidfd_open, id, 0); }))};
}

bool ends_within(const Descriptor& process, Duration limit) {
  pollfd watched{.fd = process.get(), .events = POLLIN};
  return checked([&] { return ::poll(&watched, 1, static_cast<int>(std::max(limit, 0ms).count())); }) > 0;
}

}  // namespace

struct Child::Native {
  pid_t id;
  Descriptor watch;
};

Child::Child(const Command& command) {
  PipeEnds in = make_pipe(), out = make_pipe(), err = make_pipe();
  const pid_t id = spawn(command, {in.reading.get(), out.writing.get(), err.writing.get()});
  native_ = std::make_unique<Native>(Native{id, watch_process(id)});
  input = std::make_unique<DescriptorPipe>(std::move(in.writing));
  output = std::make_unique<DescriptorPipe>(std::move(out.reading));
  errors = std::make_unique<DescriptorPipe>(std::move(err.reading));
}

// The child is reaped only here, so until then its id cannot come to mean another process.
Child::~Child() {
  ::killpg(native_->id, SIGKILL);
  ::waitpid(native_->id, nullptr, 0);
}

std::uint32_t Child::id() const { return native_->id; }

std::uint32_t current_process_id() { return static_cast<std::uint32_t>(::getpid()); }

std::optional<int> Child::wait_for(Duration limit) {
  return ends_within(native_->watch, limit) ? std::optional{wait()} : std::nullopt;
}

int Child::wait() {
  siginfo_t ended{};
  checked([&] { return ::waitid(P_PID, native_->id, &ended, WEXITED | WNOWAIT); });
  return ended.si_code == CLD_EXITED ? ended.si_status : 128 + ended.si_status;
}

void Child::request_stop() { ::kill(native_->id, SIGTERM); }

void Child::kill() {
  ::killpg(native_->id, SIGKILL);
  wait();
}

std::unique_ptr<Pipe> take_standard_input() {
  return std::make_unique<DescriptorPipe>(Descriptor{STDIN_FILENO});
}

std::unique_ptr<Pipe> take_standard_output() {
  ::signal(SIGPIPE, SIG_IGN);
  return std::make_unique<DescriptorPipe>(Descriptor{STDOUT_FILENO});
}

void spawn_detached(const Command& command) { spawn_detached(command, 0ms); }

std::optional<int> spawn_detached(const Command& command, Duration limit) {
  const Descriptor nowhere{checked([] { return ::open("/dev/null", O_RDWR | O_CLOEXEC); })};
  const pid_t id = spawn(command, {nowhere.get(), nowhere.get(), nowhere.get()});
  if (limit > 0ms && ends_within(watch_process(id), limit)) {
    int status = 0;
    checked([&] { return ::waitpid(id, &status, 0); });
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  std::thread{[id] { ::waitpid(id, nullptr, 0); }}.detach();
  return std::nullopt;
}

Signalled signal_processes_of(const fs::path& program, int signal, Duration limit) {
  Signalled signalled;
  std::error_code ignored;
  for (const auto& entry : fs::directory_iterator{"/proc", ignored}) {
    const auto id = parse_integer<pid_t>(entry.path().filename().native());
    if (!id || *id == ::getpid() || !fs::equivalent(entry.path() / "exe", program, ignored)) continue;
    signalled.count += attempt([&] {
      const Descriptor watch = watch_process(*id);
      checked([&] { return ::kill(*id, signal); });
      signalled.all_ended &= ends_within(watch, limit);
    });
  }
  return signalled;
}

std::size_t terminate_processes_of(const fs::path& program) {
  return signal_processes_of(program, SIGKILL, termination_limit).count;
}

}  // namespace zelvik::platform
