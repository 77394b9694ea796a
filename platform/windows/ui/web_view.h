// The WebView2 control that fills a window: it serves the application's page, carries its messages, and
// keeps it from going anywhere else.
#pragma once

#include "platform/ui/web_window.h"
#include "platform/windows/ui/webview2.h"

namespace zelvik::platform {

/// The control comes into being some time after `open`; until then the calls here do nothing. Shared,
/// so that WebView2's late answers find out whether it is still there.
class WebView : public std::enable_shared_from_this<WebView> {
 public:
  WebView(HWND window, std::string start_script, WindowCallbacks callbacks);
  WebView(const WebView&) = delete;
  ~WebView();

  void open();
  void post_message(const std::string& json);

  /// Takes on the window's size, and is visible to the page only while the window is.
  void follow_window();
  void window_moved();
  void take_focus();

 private:
  template <class Handler, class Method>
  ComPtr<Handler> handler(Method method);

  void on_created(HRESULT result, webview2::Controller* controller);
  void apply_settings();
  void subscribe();
  void close();
  void on_script_added(HRESULT result, const wchar_t* id);
  void on_message(webview2::View*, webview2::WebMessageReceivedEventArgs* event);
  void on_navigation(webview2::View*, webview2::NavigationStartingEventArgs* event);
  void on_new_window(webview2::View*, webview2::NewWindowRequestedEventArgs* event);
  void on_resource_requested(webview2::View*, webview2::WebResourceRequestedEventArgs* event);
  void on_process_failed(webview2::View*, webview2::ProcessFailedEventArgs* event);

  HWND window_;
  std::string start_script_;
  WindowCallbacks callbacks_;
  ComPtr<webview2::Environment> environment_;  // The one that made the controller.
  ComPtr<webview2::Controller> controller_;
  ComPtr<webview2::View> view_;
};

}  // namespace zelvik::platform
