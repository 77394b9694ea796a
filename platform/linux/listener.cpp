#include "platform/listener.h"

#include <unistd.h>

#include <set>
#include <sstream>

#include "base/text.h"
#include "platform/files.h"

namespace zelvik::platform {
namespace {

constexpr std::string_view listening_state = "0A";

struct Socket {
  std::string inode;
  std::string uid;
};

/// A local address of /proc/net/tcp or tcp6, as the kernel writes it, that takes connections to 127.0.0.1.
bool reaches_loopback(std::string_view address) {
  static const std::set<std::string_view> addresses{
      "0100007F", "00000000",                                                   // 127.0.0.1, every address
      "00000000000000000000000000000000", "0000000000000000FFFF00000100007F"};  // ::, ::ffff:127.0.0.1
  return addresses.contains(address);
}

/// Lines of "sl local rem st tx:rx tr:when retrnsmt uid timeout inode ...".
std::vector<Socket> listeners_on(std::uint16_t port) {
  const std::string wanted_port = fmt::format("{:04X}", port);
  std::vector<Socket> sockets;
  // Without IPv6 there is no second table.
  for (const std::string& text : {read_file("/proc/net/tcp"), try_read_file("/proc/net/tcp6").value_or("")}) {
    std::istringstream lines{text};
    std::string line;
    std::getline(lines, line);
    while (std::getline(lines, line)) {
      std::istringstream words{line};
      std::string slot, local, remote, state, queues, timer, retransmits, uid, timeout, inode;
      words >> slot >> local >> remote >> state >> queues >> timer >> retransmits >> uid >> timeout >> inode;
      const auto colon = local.find(':');
      if (state != listening_state || colon == std::string::npos) continue;
      if (local.substr(colon + 1) == wanted_port && reaches_loopback(local.substr(0, colon))) {
        sockets.push_back({inode, uid});
      }
    }
  }
  return sockets;
}

/// The process's real user id.
std::optional<std::string> user_of(std::uint32_t pid) {
  const auto status = try_read_file(fmt::format("/proc/{}/status", pid));
  if (!status) return std::nullopt;
  for (const std::string_view line : split_lines(*status)) {
    if (!line.starts_with("Uid:")) continue;
    std::istringstream words{std::string{line.substr(4)}};
    std::string uid;
    words >> uid;
    return uid;
  }
  return std::nullopt;
}

/// Whether the socket is one of the process's open files. A process of another user does not show its
/// files; then a socket of that user is taken as its, since no one else could have made it.
bool holds(std::uint32_t pid, const Socket& socket) {
  const fs::path folder = fmt::format("/proc/{}/fd", pid);
  std::error_code error;
  fs::directory_iterator files{folder, error};
  if (error == std::errc::permission_denied) return user_of(pid) == socket.uid;
  if (error) return false;
  const std::string name = fmt::format("socket:[{}]", socket.inode);
  for (const fs::directory_entry& file : files) {
    if (fs::read_symlink(file.path(), error) == name) return true;
  }
  return false;
}

}  // namespace

PortHolder port_holder(std::uint16_t port, std::optional<std::uint32_t> expected) {
  const std::vector<Socket> sockets = listeners_on(port);
  if (sockets.empty()) return PortHolder::nobody;
  for (const Socket& socket : sockets) {
    if (!expected || !holds(*expected, socket)) return PortHolder::another;
  }
  return PortHolder::that_process;
}

std::uint32_t current_process_id() { return static_cast<std::uint32_t>(::getpid()); }

}  // namespace zelvik::platform
