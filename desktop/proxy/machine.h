// All that the proxy engine reaches outside this program. Tests replace what they must not touch.
#pragma once

#include "desktop/proxy/hosts.h"
#include "ipc/client.h"
#include "platform/elevation.h"
#include "platform/environment.h"
#include "platform/system_proxy.h"

namespace zelvik::proxy {

struct Machine {
  explicit Machine(Clock& clock = system_clock()) : clock{clock} {}
  Machine(const Machine&) = delete;

  /// The file of a program that is installed beside this one.
  fs::path program(std::string_view name) const { return program_folder / platform::program_file_name(name); }

  Clock& clock;
  fs::path program_folder = platform::current_program().parent_path();
  Hosts hosts;

  std::function<void(std::uint16_t port)> enable_system_proxy = platform::enable_system_proxy;
  std::function<void()> disable_system_proxy = platform::disable_system_proxy;
  std::function<platform::CommandResult(const fs::path&, const std::vector<std::string>&)> run_elevated =
      platform::run_elevated;
  std::function<ipc::Response(const ipc::Request&)> service_request = [](const ipc::Request& request) {
    return ipc::service_request(request);
  };
};

}  // namespace zelvik::proxy
