#include "platform/windows/ui/web_runtime.h"

#include "platform/environment.h"
#include "platform/opener.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/event_loop.h"
#include "platform/windows/ui/webview2_handler.h"
#include "product.h"

namespace zelvik::platform {
namespace {

constexpr char runtime_download_url[] = "https://developer.microsoft.com/microsoft-edge/webview2/consumer/";

struct Runtime {
  WebHost host;
  webview2::CreateEnvironment* create_environment = nullptr;
  ComPtr<webview2::Environment> environment;
  std::vector<std::function<void(webview2::Environment&)>> waiting;
  bool given_up = false;
};

Runtime runtime;

enum class Remedy { none, download_runtime };

void explain(const std::string& message, Remedy remedy) {
  log::error("no web view: {}", message);
  Warning warning{.title = product::name, .message = message, .buttons = {"退出"}};
  if (remedy == Remedy::download_runtime) warning.buttons.push_back("打开下载页");
  if (ask(nullptr, warning) == 1) open_url(runtime_download_url);
}

/// Posted, so that start-up still switches off a proxy that was left on, and since WebView2 allows no
/// dialog inside its handlers.
void give_up(std::string message, Remedy remedy) {
  if (std::exchange(runtime.given_up, true)) return;
  post_to_ui([message = std::move(message), remedy] {
    survive("web view notice", [&] { explain(message, remedy); });
    quit_event_loop(fatal_exit_code);
  });
}

/// By its full path: the usual search would also try folders that other programs write to.
webview2::CreateEnvironment* load_loader() {
  const HMODULE loader = ::LoadLibraryW((current_program().parent_path() / "WebView2Loader.dll").c_str());
  if (!loader) return nullptr;
  const FARPROC entry = ::GetProcAddress(loader, webview2::create_environment_name);
  return reinterpret_cast<webview2::CreateEnvironment*>(reinterpret_cast<void*>(entry));
}

void on_started(HRESULT result, webview2::Environment* environment) {
  if (FAILED(result)) return give_up_on_web_runtime(result);
  runtime.environment = retain(environment);
  for (const auto& use : std::exchange(runtime.waiting, {})) use(*environment);
}

void start() {
  const auto started = webview2::make_handler<webview2::EnvironmentCreated>(on_started);
  const HRESULT result =
      runtime.create_environment(nullptr, runtime.host.data_folder.c_str(), nullptr, started.get());
  if (FAILED(result)) give_up_on_web_runtime(result);
}

}  // namespace

void init_web_host(WebHost host) {
  runtime.host = std::move(host);
  runtime.create_environment = load_loader();
  if (!runtime.create_environment)
    return give_up("缺少文件 WebView2Loader.dll，请重新安装 Zelvik。", Remedy::none);
  start();
}

const WebHost& web_host() { return runtime.host; }

void with_web_runtime(std::function<void(webview2::Environment&)> use) {
  if (runtime.environment) return use(*runtime.environment);
  runtime.waiting.push_back(std::move(use));
}

void restart_web_runtime(const webview2::Environment& ended) {
  if (runtime.environment.get() != &ended) return;
  log::warn("the web view's browser process ended; starting it again");
  runtime.environment.reset();
  start();
}

void give_up_on_web_runtime(HRESULT reason) {
  const std::string problem = reason == webview2::no_runtime_installed
                                  ? "这台电脑上没有 Zelvik 显示界面所需的组件。"
                                  : fmt::format("Zelvik 的界面无法启动：{}", error_text(reason));
  give_up(problem + "\n\n请安装 Microsoft Edge WebView2 运行时，然后重新打开 Zelvik。",
          Remedy::download_runtime);
}

}  // namespace zelvik::platform
