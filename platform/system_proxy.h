// The current user's proxy setting: Internet Settings on Windows, GSettings on Linux.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/process.h"

namespace zelvik::platform {

/// Sends everything but this machine and private networks to 127.0.0.1 at `port`.
void enable_system_proxy(std::uint16_t port);
/// Only switches it off; the address stays written.
void disable_system_proxy();

/// The port as read back from the system; nothing while the proxy is off.
std::optional<std::uint16_t> system_proxy_port();

namespace detail {

/// The text for a run of the Windows registry tool that did not exit with 0.
std::string reg_failure_text(const std::vector<std::string>& arguments, const CommandResult& result);

}  // namespace detail
}  // namespace zelvik::platform
