#include "platform/login_item.h"

#include "platform/command_line.h"
#include "platform/environment.h"
#include "platform/windows/registry.h"

namespace zelvik::platform {
namespace {

/// The uninstaller removes it under the same name.
constexpr UserRegistryValue login_item{LR"(Software\Microsoft\Windows\CurrentVersion\Run)", L"Zelvik"};

}  // namespace

void add_login_item(const std::vector<std::string>& arguments) {
  login_item.set_text(windows_command_line(current_program(), arguments));
}

void remove_login_item() { login_item.remove(); }

}  // namespace zelvik::platform
