#include "platform/environment.h"

#include "platform/windows/com.h"

#include <shellapi.h>
#include <shlobj.h>

#include <cstdio>

namespace zelvik::platform {
namespace {

const KNOWNFOLDERID& known_folder_id(UserFolder folder) {
  switch (folder) {
    case UserFolder::home: break;
    case UserFolder::application_data: return FOLDERID_RoamingAppData;
    case UserFolder::desktop: return FOLDERID_Desktop;
    case UserFolder::documents: return FOLDERID_Documents;
    case UserFolder::downloads: return FOLDERID_Downloads;
  }
  return FOLDERID_Profile;
}

}  // namespace

std::optional<std::string> get_env(const std::string& name) {
  std::wstring value(max_text_length, L'\0');
  ::SetLastError(ERROR_SUCCESS);  // An empty value and a missing one both have the length 0.
  value.resize(::GetEnvironmentVariableW(widen(name).c_str(), value.data(), max_text_length));
  if (value.empty() && ::GetLastError() == ERROR_ENVVAR_NOT_FOUND) return std::nullopt;
  return narrow(value);
}

void set_env(const std::string& name, const std::optional<std::string>& value) {
  // The C runtime keeps a copy of its own, which libraries read. It cannot hold an empty value.
  ::_wputenv_s(widen(name).c_str(), widen(value.value_or("")).c_str());
  ::SetEnvironmentVariableW(widen(name).c_str(), value ? widen(*value).c_str() : nullptr);
}

std::vector<std::string> program_arguments() {
  int count = 0;
  const Owned<wchar_t**, ::LocalFree> words{checked(::CommandLineToArgvW(::GetCommandLineW(), &count))};
  std::vector<std::string> arguments;
  for (int index = 1; index < count; ++index) arguments.push_back(narrow(words.get()[index]));
  return arguments;
}

fs::path current_program() {
  std::wstring path(max_text_length, L'\0');
  return path.substr(0, checked(::GetModuleFileNameW(nullptr, path.data(), max_text_length)));
}

void exit_process(int code) {
  std::fflush(stdout);
  // ExitProcess would run the libraries' clean-up, which can wait for a lock of a thread it has just ended.
  ::TerminateProcess(::GetCurrentProcess(), code);
  std::abort();
}

std::string program_file_name(std::string_view name) { return fmt::format("{}.exe", name); }

std::string library_file_name(std::string_view name) { return fmt::format("{}.dll", name); }

char path_list_separator() { return ';'; }

bool is_network_drive(char letter) {
  // The type is that of the device the letter is mapped to; nothing on a share is opened for it.
  return ::GetDriveTypeW(widen(fmt::format("{}:\\", letter)).c_str()) == DRIVE_REMOTE;
}

std::optional<fs::path> user_folder(UserFolder folder) {
  ComMemory<wchar_t*> path;
  const HRESULT result =
      ::SHGetKnownFolderPath(known_folder_id(folder), KF_FLAG_DONT_VERIFY, nullptr, Out{path});
  if (FAILED(result)) return std::nullopt;
  return path.get();
}

}  // namespace zelvik::platform
