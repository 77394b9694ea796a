#include "platform/linux/ui/web_host.h"

#include <cstdlib>

#include "platform/environment.h"
#include "platform/linux/ui/gtk.h"
#include "platform/ui/web_window.h"

namespace zelvik::platform {
namespace {

constexpr char app_scheme[] = "zelvik";

WebHost host;
WebKitWebContext* context = nullptr;
/// The main window's view, which a WebDriver session starts on.
WebKitWebView* first_view = nullptr;

/// The page asks for the Windows fonts first. They are absent here, and looking for each of them again at
/// every size and weight made the first layout twice as slow; the page's stacks end in these anyway.
constexpr char linux_fonts[] =
    ":root { --font: 'Noto Sans CJK SC', sans-serif !important;"
    " --font-mono: 'Noto Sans Mono CJK SC', monospace !important; }";

bool automated() { return get_env("ZELVIK_AUTOMATION") == "1"; }

/// The web process runs the page's script in the engine's interpreter and compiles only its regular
/// expressions: compiled code, and the compilers that made it, are some 8 MB of an idle window, and
/// the page's own script is light. The web processes take the engine's options from the environment
/// that they inherit. This runs before `main`, while no other thread can read the environment, and
/// leaves the option as it is when it is set already.
[[maybe_unused]] const bool script_interpreted = [] {
  return setenv("JSC_useBaselineJIT", "false", 0) == 0;  // NOLINT(concurrency-mt-unsafe)
}();

void respond(WebKitURISchemeRequest* request, const WebResponse& asset) {
  const GObjectPtr<GInputStream> body{g_memory_input_stream_new_from_data(
      g_memdup2(asset.body.data(), asset.body.size()), asset.body.size(), g_free)};
  const GObjectPtr<WebKitURISchemeResponse> response{
      webkit_uri_scheme_response_new(body.get(), asset.body.size())};
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_append(headers, "Content-Type", asset.content_type.c_str());
  soup_message_headers_append(headers, "Content-Security-Policy", asset.content_security_policy.c_str());
  webkit_uri_scheme_response_set_http_headers(response.get(), headers);
  webkit_uri_scheme_response_set_content_type(response.get(), asset.content_type.c_str());
  webkit_uri_scheme_request_finish_with_response(request, response.get());
}

void serve(WebKitURISchemeRequest* request, gpointer) {
  if (attempt([&] { respond(request, host.serve(webkit_uri_scheme_request_get_path(request))); })) return;
  const Owned<GError*, g_error_free> error{g_error_new_literal(G_IO_ERROR, G_IO_ERROR_FAILED, "no asset")};
  webkit_uri_scheme_request_finish_error(request, error.get());
}

void allow_automation() {
  webkit_web_context_set_automation_allowed(context, true);
  on_signal(
      context, "automation-started",
      [](WebKitWebContext*, WebKitAutomationSession* session, gpointer) {
        const Owned<WebKitApplicationInfo*, webkit_application_info_unref> info{
            webkit_application_info_new()};
        webkit_automation_session_set_application_info(session, info.get());
        on_signal(
            session, "create-web-view", [](WebKitAutomationSession*, gpointer) { return first_view; },
            nullptr);
      },
      nullptr);
}

}  // namespace

void init_web_host(WebHost given) {
  host = std::move(given);
  if (!host.icon_png.empty()) gtk_window_set_default_icon(decode_picture(host.icon_png).get());

  const fs::path cache_folder = host.data_folder / "cache";
  const GObjectPtr<WebKitWebsiteDataManager> data{
      webkit_website_data_manager_new("base-data-directory", host.data_folder.c_str(), "base-cache-directory",
                                      cache_folder.c_str(), nullptr)};
  context = webkit_web_context_new_with_website_data_manager(data.get());
  webkit_web_context_set_cache_model(context, WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
  webkit_web_context_register_uri_scheme(context, app_scheme, serve, nullptr, nullptr);

  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  webkit_security_manager_register_uri_scheme_as_secure(security, app_scheme);
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, app_scheme);
  if (automated()) allow_automation();
}

WebKitWebView* create_web_view() {
  const GObjectPtr<WebKitUserContentManager> content{webkit_user_content_manager_new()};
  auto* view =
      WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "user-content-manager",
                                   content.get(), "is-controlled-by-automation", automated(), nullptr));
  const Owned<WebKitUserStyleSheet*, webkit_user_style_sheet_unref> fonts{webkit_user_style_sheet_new(
      linux_fonts, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME, WEBKIT_USER_STYLE_LEVEL_USER, nullptr, nullptr)};
  webkit_user_content_manager_add_style_sheet(content.get(), fonts.get());
  WebKitSettings* settings = webkit_web_view_get_settings(view);
  webkit_settings_set_javascript_can_access_clipboard(settings, true);
  webkit_settings_set_enable_write_console_messages_to_stdout(settings, automated());
  // Without a graphics card, compositing costs several times the processor time of plain painting.
  webkit_settings_set_hardware_acceleration_policy(settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  if (!first_view) first_view = view;
  return view;
}

}  // namespace zelvik::platform
