// Installing and removing the service. Both need administrator rights.
#pragma once

#include "service/directory.h"

namespace zelvik::service {

using ipc::service_name;

/// Copies this program and the core into the directory, lets `user` use the service beside those who
/// already may, and starts it.
void install(const Directory& dir, const fs::path& core_program, const std::string& user);

/// Deletes the service and its own files, and the directory only if that leaves it empty.
void uninstall(const Directory& dir);

}  // namespace zelvik::service
