#include "platform/listener.h"

#include "platform/windows/win32.h"

#include <iphlpapi.h>
#include <winsock2.h>
#include <ws2ipdef.h>

#include <algorithm>
#include <array>
#include <vector>

namespace zelvik::platform {
namespace {

struct Row {
  /// 0 when the system does not say.
  std::uint32_t pid;
  bool reaches_loopback;
};

/// The table of listening sockets of one address family, with their owners.
template <class Table>
std::vector<std::byte> listening_table(ULONG family) {
  std::vector<std::byte> table(sizeof(Table));
  for (;;) {
    auto size = static_cast<DWORD>(table.size());
    const DWORD result =
        ::GetExtendedTcpTable(table.data(), &size, FALSE, family, TCP_TABLE_OWNER_PID_LISTENER, 0);
    if (result == NO_ERROR) return table;
    if (result != ERROR_INSUFFICIENT_BUFFER) fail("GetExtendedTcpTable failed: {}", result);
    table.resize(size);
  }
}

std::uint16_t port_of(DWORD field) { return ::ntohs(static_cast<std::uint16_t>(field)); }

/// :: or ::ffff:127.0.0.1
bool reaches_loopback(const UCHAR (&address)[16]) {
  using Bytes = std::array<UCHAR, 16>;
  constexpr Bytes every{};
  constexpr Bytes mapped_loopback{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 127, 0, 0, 1};
  return std::ranges::equal(address, every) || std::ranges::equal(address, mapped_loopback);
}

std::vector<Row> listeners_on(std::uint16_t port) {
  std::vector<Row> rows;
  const auto v4 = listening_table<MIB_TCPTABLE_OWNER_PID>(AF_INET);
  const auto& table4 = *reinterpret_cast<const MIB_TCPTABLE_OWNER_PID*>(v4.data());
  for (DWORD index = 0; index < table4.dwNumEntries; ++index) {
    const MIB_TCPROW_OWNER_PID& row = table4.table[index];
    const std::uint32_t address = ::ntohl(row.dwLocalAddr);
    if (port_of(row.dwLocalPort) == port) {
      rows.push_back({row.dwOwningPid, address == INADDR_LOOPBACK || address == INADDR_ANY});
    }
  }
  // A socket on every IPv6 address takes IPv4 connections too, unless it was told not to.
  std::vector<std::byte> v6;
  if (!attempt([&] { v6 = listening_table<MIB_TCP6TABLE_OWNER_PID>(AF_INET6); })) return rows;
  const auto& table6 = *reinterpret_cast<const MIB_TCP6TABLE_OWNER_PID*>(v6.data());
  for (DWORD index = 0; index < table6.dwNumEntries; ++index) {
    const MIB_TCP6ROW_OWNER_PID& row = table6.table[index];
    if (port_of(row.dwLocalPort) == port)
      rows.push_back({row.dwOwningPid, reaches_loopback(row.ucLocalAddr)});
  }
  return rows;
}

}  // namespace

PortHolder port_holder(std::uint16_t port, std::optional<std::uint32_t> expected) {
  bool found = false;
  bool unnamed = false;
  for (const Row& row : listeners_on(port)) {
    if (!row.reaches_loopback) continue;
    if (row.pid == 0) {
      unnamed = true;
    } else if (row.pid != expected) {
      return PortHolder::another;
    } else {
      found = true;
    }
  }
  if (unnamed) return PortHolder::unnamed;
  return found ? PortHolder::that_process : PortHolder::nobody;
}

std::uint32_t current_process_id() { return ::GetCurrentProcessId(); }

}  // namespace zelvik::platform
