#include "platform/system_proxy.h"

#include "base/text.h"
#include "platform/shared_library.h"
#include "platform/windows/registry.h"
#include "platform/windows/win32.h"

// After <windows.h>, which it needs.
#include <wininet.h>

namespace zelvik::platform {
namespace {

constexpr const wchar_t* settings_key = LR"(Software\Microsoft\Windows\CurrentVersion\Internet Settings)";
constexpr UserRegistryValue proxy_server{settings_key, L"ProxyServer"};
constexpr UserRegistryValue proxy_override{settings_key, L"ProxyOverride"};
constexpr UserRegistryValue proxy_enable{settings_key, L"ProxyEnable"};
constexpr Duration reg_limit = 60s;

/// The setting knows wildcards but no prefixes, so 172.16.0.0/12 takes sixteen entries.
std::string bypass_list() {
  std::string list = "127.0.0.1;localhost;10.*;";
  for (int second_octet = 16; second_octet < 32; ++second_octet)
    list += fmt::format("172.{}.*;", second_octet);
  return list + "192.168.*;*.local;<local>";
}

void run_reg(const UserRegistryValue& value, const char* type, const std::string& data) {
  const Command command{
      system_folder() / "reg.exe",
      {"add", "HKCU\\" + narrow(value.key), "/v", narrow(value.name), "/t", type, "/d", data, "/f"}};
  const CommandResult result = with_context("无法运行 reg", [&] { return run_command(command, reg_limit); });
  if (result.exit_code != 0) throw Error{detail::reg_failure_text(command.arguments, result)};
}

/// WinINet is loaded when the settings first change, not with the program, which needs nothing else
/// of it. As before, programs that cannot be told read the settings when they next start.
void tell_running_programs() {
  using SetOption = decltype(::InternetSetOptionW);
  static SetOption* const set_option = []() -> SetOption* {
    try {
      static const SharedLibrary wininet = SharedLibrary::of_system("wininet.dll");
      return wininet.function<SetOption>("InternetSetOptionW");
    } catch (const Error&) {
      return nullptr;
    }
  }();
  if (!set_option) return;
  set_option(nullptr, INTERNET_OPTION_SETTINGS_CHANGED, nullptr, 0);
  set_option(nullptr, INTERNET_OPTION_REFRESH, nullptr, 0);
}

}  // namespace

void enable_system_proxy(std::uint16_t port) {
  run_reg(proxy_server, "REG_SZ", fmt::format("127.0.0.1:{}", port));
  run_reg(proxy_override, "REG_SZ", bypass_list());
  run_reg(proxy_enable, "REG_DWORD", "1");
  tell_running_programs();
}

// Without `reg` where that works: a program started while Windows shuts down fails, behind an error box
// that nobody closes, and the next boot would find a proxy without a core.
void disable_system_proxy() {
  if (!attempt([] { proxy_enable.set_number(0); })) run_reg(proxy_enable, "REG_DWORD", "0");
  tell_running_programs();
}

std::optional<std::uint16_t> system_proxy_port() {
  if (proxy_enable.number() != 1) return std::nullopt;
  return parse_integer<std::uint16_t>(split(proxy_server.text().value_or(""), ':').back());
}

}  // namespace zelvik::platform
