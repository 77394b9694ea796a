// What a running core knows: its mode, the chosen nodes, their delays and the open connections.
#pragma once

#include <atomic>
#include <map>
#include <mutex>

#include "tests/stand-ins/core/config.h"

namespace zelvik::stand_in {

class Router {
 public:
  explicit Router(Config config);

  /// Routes a connection and lists it until `close`. Nothing when the rules reject it.
  std::optional<int> open(const std::string& host);
  void close(int connection);

  /// Ignores a mode that no rule names.
  void set_mode(std::string_view mode);
  /// False when the group has no such member.
  bool select(const std::string& group, const std::string& member);
  /// Reports each live node once, under the first member of the group that leads to it.
  Json test_delays(const Outbound& group);

  // The answers of the control API.
  Json configs() const;
  Json proxies() const;
  Json connections() const;

  const Config config;
  std::atomic<std::uint64_t> uploaded = 0;
  std::atomic<std::uint64_t> downloaded = 0;

 private:
  std::vector<std::string> modes() const;
  std::string current_member(const Outbound& group) const;
  /// The node first, `tag` last.
  std::vector<std::string> chain_from(const std::string& tag) const;
  void save() const;

  mutable std::mutex mutex_;
  std::string mode_;
  std::map<std::string, std::string> selected_;
  std::map<std::string, int> delays_;
  std::map<int, Json> connections_;
  int last_connection_ = 0;
};

}  // namespace zelvik::stand_in
