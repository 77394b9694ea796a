// The entry of zelvik-service: run (the default), version, install and uninstall.

#include <cstdio>

#include "base/log.h"
#include "platform/file_rights.h"
#include "platform/system_service.h"
#include "product.h"
#include "service/installer.h"
#include "service/server.h"

namespace zelvik::service {
namespace {

using Arguments = std::vector<std::string>;

/// A service has no console, so a failure to print means nothing.
void print_line(std::FILE* stream, const std::string& line) {
  std::fputs((line + "\n").c_str(), stream);
  std::fflush(stream);
}

/// The file is opened for each line, so that an uninstall can delete it and no line brings it back.
void log_line(const Directory& dir, std::string_view text) {
  const std::string line = fmt::format("{} {}", local_time_text("%Y-%m-%d %H:%M:%S"), text);
  print_line(stdout, line);
  attempt([&] { platform::File{dir.service_log(), platform::File::Mode::append}.write(line + "\n"); });
}

int run_server(const Directory& dir, std::stop_token stop) {
  try {
    serve({dir}, stop);
    return 0;
  } catch (const std::exception& error) {
    log::error("fatal: {}", chain_of(error));
    return 1;
  }
}

int execute(const Directory& dir, const Arguments& arguments) {
  const std::string& command = arguments[0];
  if (command == "run") return platform::run_as_service(service_name, std::bind_front(run_server, dir));

  if (command == "version") {
    print_line(stdout,
               fmt::format("zelvik-service {} (protocol {})", product::version, ipc::PROTOCOL_VERSION));
  } else if (command == "install") {
    if (arguments.size() < 2) fail("用法：zelvik-service install <sing-box 路径>");
    install(dir, path_from_utf8(arguments[1]),
            arguments.size() > 2 ? arguments[2] : platform::current_user_id());
    print_line(stdout, fmt::format("installed to {}", dir.root));
  } else if (command == "uninstall") {
    uninstall(dir);
    print_line(stdout, "uninstalled");
  } else {
    fail("未知命令 {}", command);
  }
  return 0;
}

}  // namespace
}  // namespace zelvik::service

int main() {
  using namespace zelvik;
  const service::Directory dir{ipc::service_dir()};
  log::set_sink([dir](log::Level, std::string_view text) { service::log_line(dir, text); });

  auto arguments = platform::program_arguments();
  if (arguments.empty()) arguments = {"run"};
  try {
    return service::execute(dir, arguments);
  } catch (const std::exception& error) {
    service::print_line(stderr, "错误：" + chain_of(error));
    log::error("{} failed: {}", arguments[0], chain_of(error));
    return 1;
  }
}
