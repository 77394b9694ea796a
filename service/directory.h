// The service's directory: what lies in it, and who may read what.
#pragma once

#include <string>
#include <vector>

#include "ipc/core_program.h"
#include "ipc/protocol.h"
#include "platform/environment.h"
#include "platform/open_file.h"

namespace zelvik::service {

struct Directory {
  fs::path root;

  fs::path program() const { return root / platform::program_file_name(ipc::service_program_name); }
  fs::path core_program() const { return root / platform::program_file_name(ipc::core_program_name); }
  /// What the core loads from its own folder, where the program has them beside its core: the TUN
  /// driver, and the library through which the official builds of 1.13 make naive connections.
  std::vector<fs::path> core_libraries() const { return {root / "wintun.dll", root / "libcronet.dll"}; }
  fs::path service_log() const { return root / "service.log"; }
  /// The users who ran an install, an id a line.
  fs::path users_file() const { return root / "users"; }

  // For administrators and those users.
  fs::path token() const { return root / "token"; }
  fs::path core_log() const { return root / "core.log"; }

  // For administrators alone: they hold the nodes' passwords.
  fs::path config() const { return root / "config.json"; }
  fs::path work() const { return root / "work"; }
  fs::path rule_sets() const { return work() / "rulesets"; }
  /// A start's files wait beside the running core's until the core has passed them. The check runs
  /// in `next_work()`, so that the configuration's relative paths find the new rule sets.
  fs::path next_config() const { return root / "config.json.new"; }
  fs::path next_work() const { return work() / "next"; }
  fs::path next_rule_sets() const { return next_work() / "rulesets"; }

  /// Creates the directory and its working folder when they are missing.
  void create() const;

  std::vector<std::string> users() const;
  void add_user(const std::string& user) const;
};

/// Replaces `path` by an empty file that only administrators and `readers` may read. It has its
/// rights before it has any content, and nobody who had the old one open sees the new one.
platform::File create_restricted(const fs::path& path, const std::vector<std::string>& readers);

}  // namespace zelvik::service
