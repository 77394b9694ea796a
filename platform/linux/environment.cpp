#include "platform/environment.h"

#include <glib.h>

#include <cstdio>
#include <cstdlib>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include "base/text.h"
#include "platform/files.h"

namespace zelvik::platform {
namespace {

fs::path special_folder(GUserDirectory folder, const char* usual_name) {
  const char* configured = g_get_user_special_dir(folder);
  return configured ? fs::path{configured} : fs::path{g_get_home_dir()} / usual_name;
}

}  // namespace

std::optional<std::string> get_env(const std::string& name) {
  const char* value = std::getenv(name.c_str());
  return value ? std::optional<std::string>{value} : std::nullopt;
}

void set_env(const std::string& name, const std::optional<std::string>& value) {
  value ? ::setenv(name.c_str(), value->c_str(), 1) : ::unsetenv(name.c_str());
}

std::vector<std::string> program_arguments() {
  const std::string command_line = read_file("/proc/self/cmdline");
  const auto pieces = split(command_line, '\0');  // The program, the arguments, and an empty rest.
  return {pieces.begin() + 1, pieces.end() - 1};
}

fs::path current_program() { return fs::read_symlink("/proc/self/exe"); }

void exit_process(int code) {
  std::fflush(nullptr);
#if defined(__SANITIZE_ADDRESS__)
  // _Exit skips the leak check that AddressSanitizer makes at a normal exit.
  __lsan_do_leak_check();
#endif
  std::_Exit(code);
}

std::string program_file_name(std::string_view name) { return std::string{name}; }

std::string library_file_name(std::string_view name) { return fmt::format("lib{}.so", name); }

char path_list_separator() { return ':'; }

bool is_network_drive(char) { return false; }

std::optional<fs::path> user_folder(UserFolder folder) {
  switch (folder) {
    case UserFolder::home: return g_get_home_dir();
    case UserFolder::application_data: return g_get_user_data_dir();
    case UserFolder::desktop: return special_folder(G_USER_DIRECTORY_DESKTOP, "Desktop");
    case UserFolder::documents: return special_folder(G_USER_DIRECTORY_DOCUMENTS, "Documents");
    case UserFolder::downloads: return special_folder(G_USER_DIRECTORY_DOWNLOAD, "Downloads");
  }
  return std::nullopt;
}

}  // namespace zelvik::platform
