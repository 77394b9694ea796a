// A program that the system runs with its own rights: a Windows service, or on Linux a detached
// process. Everything but `run_as_service` needs administrator rights.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <stop_token>
#include <string>

#include "base/path.h"

namespace zelvik::platform {

/// Where programs for all users are installed.
fs::path programs_folder();

struct SystemService {
  std::string name;
  std::string display_name;
  std::string description;
  /// Started with the one argument "run".
  fs::path program;
};

/// Runs `body` until it returns; the system's request to stop reaches it as a stop request. `body`
/// answers the exit code and must not throw. Outside the service manager it runs in the foreground.
int run_as_service(const std::string& name, const std::function<int(std::stop_token)>& body);

/// What asked `run_as_service` to stop, such as "SIGTERM"; nothing before, or when nothing did.
std::optional<std::string> stop_cause();

/// The process of the running service, as the system's service manager reports it; nothing while it does
/// not run. On Linux, where there is no such manager, the service's pid file beside its program answers.
std::optional<std::uint32_t> service_process(const SystemService& service);

/// Registers the service to start with the system, or updates its entry, and starts it.
void start_service(const SystemService& service);
/// Returns once it has stopped, and fails when that takes too long. An absent one has stopped.
void stop_service(const SystemService& service);
/// Succeeds for an absent one.
void unregister_service(const SystemService& service);

/// Deletes a program file, even the one that this process runs, and says whether its name is gone.
bool remove_program_file(const fs::path& program);

}  // namespace zelvik::platform
