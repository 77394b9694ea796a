#include "platform/process.h"

#include "platform/windows/win32.h"

#include <tlhelp32.h>

#include <array>

#include "base/text.h"
#include "platform/command_line.h"
#include "platform/environment.h"

namespace zelvik::platform {
namespace {

constexpr UINT killed_exit_code = 1;
constexpr DWORD pipe_capacity = 64 * 1024;
constexpr DWORD termination_wait_ms = 3000;

class HandlePipe final : public Pipe {
 public:
  explicit HandlePipe(Handle handle) : handle_{std::move(handle)} {}

  std::size_t read(std::span<char> buffer) override {
    DWORD count = 0;
    while (count == 0) {  // An empty write of the child is not the end of the stream.
      if (!::ReadFile(handle_.get(), buffer.data(), transfer_size(buffer.size()), &count, nullptr)) return 0;
    }
    return count;
  }

  void write(std::string_view bytes) override { write_all(handle_.get(), bytes); }

 private:
  Handle handle_;
};

enum class Flow { to_child, from_child };

struct Stream {
  explicit Stream(Flow flow) {
    Handle& reader = flow == Flow::to_child ? theirs : ours;
    Handle& writer = flow == Flow::to_child ? ours : theirs;
    checked(::CreatePipe(Out{reader}, Out{writer}, nullptr, pipe_capacity));
    checked(::SetHandleInformation(theirs.get(), HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT));
  }

  std::unique_ptr<Pipe> take_ours() { return std::make_unique<HandlePipe>(std::move(ours)); }

  Handle ours;
  Handle theirs;
};

/// Start-up information that gives a child its three streams and no other handle. Without the list it
/// would also get the pipes of a child that another thread is starting, and hold them open.
class StandardStreams {
 public:
  explicit StandardStreams(std::array<HANDLE, 3> handles) : handles_{handles} {
    SIZE_T size = 0;
    ::InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
    memory_.resize(size);
    const auto list = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(memory_.data());
    checked(::InitializeProcThreadAttributeList(list, 1, 0, &size));
    list_.reset(list);
    checked(::UpdateProcThreadAttribute(list, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, handles_.data(),
                                        sizeof handles_, nullptr, nullptr));
  }

  STARTUPINFOEXW startup() const {
    return {{.dwFlags = STARTF_USESTDHANDLES,
             .hStdInput = handles_[0],
             .hStdOutput = handles_[1],
             .hStdError = handles_[2]},
            list_.get()};
  }

 private:
  std::array<HANDLE, 3> handles_;
  std::vector<std::byte> memory_;
  Owned<LPPROC_THREAD_ATTRIBUTE_LIST, ::DeleteProcThreadAttributeList> list_;
};

struct IgnoringCase {
  bool operator()(const std::wstring& a, const std::wstring& b) const {
    return ::CompareStringOrdinal(a.c_str(), -1, b.c_str(), -1, TRUE) == CSTR_LESS_THAN;
  }
};

/// "name=value" texts, sorted as Windows wants them, each ended by a NUL and the whole by one more.
std::wstring environment_block(const Command& command) {
  std::map<std::wstring, std::wstring, IgnoringCase> variables;
  const Owned<wchar_t*, ::FreeEnvironmentStringsW> ours{checked(::GetEnvironmentStringsW())};
  for (std::wstring_view entry = ours.get(); !entry.empty(); entry = entry.data() + entry.size() + 1) {
    const std::size_t equals =
        entry.find(L'=', 1);  // The names of the drives' current folders begin with one.
    variables.emplace(entry.substr(0, equals), entry.substr(equals + 1));
  }
  for (const auto& [name, value] : command.environment) {
    variables.erase(widen(name));
    if (!value) continue;
    if (value->find('\0') != std::string::npos) fail("the value of {} holds a NUL character", name);
    variables.emplace(widen(name), widen(*value));
  }

  std::wstring block;
  for (const auto& [name, value] : variables) block += name + L'=' + value + L'\0';
  return block + L'\0';
}

/// A bare name is looked for in System32 and PATH. Windows itself would try the current folder first.
fs::path locate(fs::path program) {
  if (program.has_parent_path()) return program.make_preferred();
  const std::wstring folders = system_folder().native() + L';' + widen(get_env("PATH").value_or(""));
  std::wstring found(max_text_length, L'\0');
  return found.substr(0, checked(::SearchPathW(folders.c_str(), program.c_str(), L".exe", max_text_length,
                                               found.data(), nullptr)));
}

struct Started {
  Handle process;
  Handle thread;
};

Started start(const Command& command, DWORD flags, STARTUPINFOEXW startup = {}) {
  const fs::path program = locate(command.program);
  std::wstring line = widen(windows_command_line(program, command.arguments));
  std::wstring environment = environment_block(command);
  const wchar_t* folder = command.working_folder.empty() ? nullptr : command.working_folder.c_str();
  const bool inherits = startup.lpAttributeList != nullptr;
  startup.StartupInfo.cb = inherits ? sizeof startup : sizeof startup.StartupInfo;
  flags |= CREATE_NO_WINDOW | CREATE_UNICODE_ENVIRONMENT | (inherits ? EXTENDED_STARTUPINFO_PRESENT : 0);

  PROCESS_INFORMATION started{};
  checked(::CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, inherits, flags,
                           environment.data(), folder, &startup.StartupInfo, &started));
  return {Handle{started.hProcess}, Handle{started.hThread}};
}

/// Holds a child and all that it starts, except what explicitly asks to leave.
Handle create_job() {
  Handle job = checked_handle(::CreateJobObjectW(nullptr, nullptr));
  JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{{.LimitFlags = JOB_OBJECT_LIMIT_BREAKAWAY_OK}};
  checked(::SetInformationJobObject(job.get(), JobObjectExtendedLimitInformation, &limits, sizeof limits));
  return job;
}

bool is_shown_by(HWND window, HANDLE job) {
  DWORD id = 0;
  if (!::IsWindowVisible(window) || !::GetWindowThreadProcessId(window, &id)) return false;
  const Handle process{::OpenProcess(PROCESS_QUERY_INFORMATION, FALSE, id)};
  BOOL member = FALSE;
  return process && ::IsProcessInJob(process.get(), job, &member) && member;
}

bool shows_a_window(HANDLE job) {
  struct Search {
    HANDLE job;
    bool found = false;
  } search{job};
  const auto visit = [](HWND window, LPARAM context) -> BOOL {
    auto& [job, found] = *reinterpret_cast<Search*>(context);
    found = is_shown_by(window, job);
    return !found;
  };
  ::EnumWindows(visit, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

std::string comparable_path(std::wstring_view path) {
  constexpr std::wstring_view verbatim = LR"(\\?\)";
  while (path.starts_with(verbatim)) path.remove_prefix(verbatim.size());
  return to_lower(replace_all(narrow(path), "/", "\\"));
}

bool terminate_if_it_runs(DWORD id, const fs::path& program) {
  const Handle process{
      ::OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION | PROCESS_TERMINATE, FALSE, id)};
  std::wstring image(max_text_length, L'\0');
  DWORD length = max_text_length;
  if (!process || !::QueryFullProcessImageNameW(process.get(), 0, image.data(), &length)) return false;
  if (comparable_path(image.c_str()) != comparable_path(program.native())) return false;
  if (!::TerminateProcess(process.get(), killed_exit_code)) return false;
  ::WaitForSingleObject(process.get(), termination_wait_ms);
  return true;
}

}  // namespace

struct Child::Native {
  Handle job = create_job();
  Handle process;

  std::optional<int> wait(DWORD milliseconds) const {
    if (::WaitForSingleObject(process.get(), milliseconds) != WAIT_OBJECT_0) return std::nullopt;
    DWORD code = 0;
    ::GetExitCodeProcess(process.get(), &code);
    return static_cast<int>(code);
  }
};

Child::Child(const Command& command) : native_{std::make_unique<Native>()} {
  Stream in{Flow::to_child};
  Stream out{Flow::from_child};
  Stream err{Flow::from_child};
  const StandardStreams streams{{in.theirs.get(), out.theirs.get(), err.theirs.get()}};

  // Suspended until it is in the job, so that nothing it starts escapes.
  Started started = start(command, CREATE_SUSPENDED, streams.startup());
  ::AssignProcessToJobObject(native_->job.get(), started.process.get());
  ::ResumeThread(started.thread.get());

  native_->process = std::move(started.process);
  input = in.take_ours();
  output = out.take_ours();
  errors = err.take_ours();
}

Child::~Child() { kill(); }

std::uint32_t Child::id() const { return ::GetProcessId(native_->process.get()); }

std::uint32_t current_process_id() { return ::GetCurrentProcessId(); }

std::optional<int> Child::wait_for(Duration limit) {
  return native_->wait(static_cast<DWORD>(std::clamp<Duration::rep>(limit.count(), 0, INFINITE - 1)));
}

int Child::wait() { return native_->wait(INFINITE).value(); }

// A program without a window cannot be asked to end, so the asking ends it. The caller decides how long to
// wait for that before it kills.
void Child::request_stop() { ::TerminateProcess(native_->process.get(), killed_exit_code); }

// A document that the agent opened for the user is in its job too, and may hold unsaved work. While there
// is such a window only the child is ended; its tool servers then leave at the end of their input. A
// process that has not ended some seconds after its termination is stuck in the system, and waiting on
// would hang its owner with it.
void Child::kill() {
  if (!shows_a_window(native_->job.get())) ::TerminateJobObject(native_->job.get(), killed_exit_code);
  ::TerminateProcess(native_->process.get(), killed_exit_code);
  native_->wait(termination_wait_ms);
}

std::unique_ptr<Pipe> take_standard_input() {
  return std::make_unique<HandlePipe>(Handle{::GetStdHandle(STD_INPUT_HANDLE)});
}

std::unique_ptr<Pipe> take_standard_output() {
  return std::make_unique<HandlePipe>(Handle{::GetStdHandle(STD_OUTPUT_HANDLE)});
}

void spawn_detached(const Command& command) { start(command, CREATE_NEW_PROCESS_GROUP); }

std::optional<int> spawn_detached(const Command& command, Duration limit) {
  const Started started = start(command, CREATE_NEW_PROCESS_GROUP);
  const auto milliseconds = static_cast<DWORD>(std::clamp<Duration::rep>(limit.count(), 0, INFINITE - 1));
  if (::WaitForSingleObject(started.process.get(), milliseconds) != WAIT_OBJECT_0) return std::nullopt;
  DWORD code = 0;
  checked(::GetExitCodeProcess(started.process.get(), &code));
  return static_cast<int>(code);
}

std::size_t terminate_processes_of(const fs::path& program) {
  Handle snapshot;
  if (!attempt([&] { snapshot = checked_handle(::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0)); }))
    return 0;

  const std::string name = comparable_path(program.filename().native());
  std::size_t count = 0;
  PROCESSENTRY32W entry{.dwSize = sizeof entry};
  for (BOOL more = ::Process32FirstW(snapshot.get(), &entry); more;
       more = ::Process32NextW(snapshot.get(), &entry)) {
    if (entry.th32ProcessID == ::GetCurrentProcessId() || comparable_path(entry.szExeFile) != name) continue;
    if (terminate_if_it_runs(entry.th32ProcessID, program)) ++count;
  }
  return count;
}

}  // namespace zelvik::platform
