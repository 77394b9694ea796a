// Who listens on a loopback port, so that a program hands its secrets only to the process it means.
#pragma once

#include <cstdint>
#include <optional>

namespace zelvik::platform {

/// `unnamed`: someone listens, and the system does not say who (Wine, for one, names no owners).
enum class PortHolder { nobody, that_process, another, unnamed };

/// Who listens on `port` for connections to 127.0.0.1 (there, or at every address of either family):
/// nobody, the process `expected` alone, or another beside or instead of it. Without `expected`, anyone
/// named is another. Fails when the system will not say whether anyone listens.
PortHolder port_holder(std::uint16_t port, std::optional<std::uint32_t> expected);

std::uint32_t current_process_id();

}  // namespace zelvik::platform
