// The entry of zelvik-desktop.

#include <cstdio>

#include "base/log.h"
#include "base/survive.h"
#include "desktop/app/application.h"
#include "desktop/voice/host.h"
#include "platform/environment.h"
#include "platform/files.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/event_loop.h"

namespace zelvik {
namespace {

/// Neither we nor our children follow a proxy that the program did not choose.
void remove_proxy_variables() {
  for (const char* name :
       {"HTTP_PROXY", "HTTPS_PROXY", "ALL_PROXY", "http_proxy", "https_proxy", "all_proxy"}) {
    platform::set_env(name, std::nullopt);
  }
}

fs::path create_data_dir() {
  const auto parent = platform::user_folder(platform::UserFolder::application_data);
  if (!parent) fail("the system has no application data folder");
  const fs::path data_dir = *parent / product::identifier;
  with_context(fmt::format("create {}", data_dir), [&] { platform::create_folder(data_dir); });
  return data_dir;
}

/// A program started from the desktop has no console, so a start that cannot go on says why in a
/// dialog too. The system's own text is for whoever helps.
void explain_start_failure(const std::exception& error) {
  const bool disk_full = dynamic_cast<const DiskFull*>(&error) != nullptr;
  const std::string what =
      disk_full ? "磁盘满了，Zelvik 没能打开。请清理出一些空间，再打开 Zelvik。"
                : "Zelvik 没能打开。请再打开一次；还是不行的话，请把下面的技术细节发给管理员。";
  const std::string message = fmt::format("{}\n\n技术细节：{}", what, chain_of(error));
  survive("start failure notice",
          [&] { platform::ask(nullptr, {.title = product::name, .message = message, .buttons = {"退出"}}); });
}

/// Returns only when another instance is running and has been given the arguments.
void run(const std::vector<std::string>& arguments) {
  remove_proxy_variables();

  // Neither is ever destroyed: tasks use them until the process ends.
  static RecentLog recent_log;
  static std::optional<Application> app;

  auto instance = platform::SingleInstance::claim(product::identifier, arguments, [](auto second_arguments) {
    webshell::post([second_arguments] { app->on_second_instance(second_arguments); });
  });
  if (!instance) return;

  with_context("Failed to build the application", platform::init_ui);
  try {
    with_context("Failed to setup app", [&] {
      const fs::path data_dir = create_data_dir();
      install_file_logger(data_dir, recent_log);
      log::info("Zelvik {} starting, data dir {}", product::version, data_dir);
      app.emplace(data_dir, recent_log, std::move(instance)).setup_app(arguments);
    });
  } catch (const std::exception& error) {
    log::error("{}", chain_of(error));
    explain_start_failure(error);
    throw;
  }
  app->end_process(platform::run_event_loop([] { app->on_app_exit(); }));
}

}  // namespace
}  // namespace zelvik

int main() {
  using namespace zelvik;
  try {
    const std::vector<std::string> arguments = platform::program_arguments();
    if (!arguments.empty() && arguments.front() == voice::host_switch) {
      platform::exit_process(voice::voice_host_main(std::span{arguments}.subspan(1)));
    }
    run(arguments);
    platform::exit_process(0);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s\n", chain_of(error).c_str());
    platform::exit_process(platform::fatal_exit_code);
  }
}
