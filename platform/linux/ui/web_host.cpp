#include "platform/linux/ui/web_host.h"

#include <fmt/core.h>

#include <cstdlib>
#include <optional>

#include "platform/environment.h"
#include "platform/linux/ui/gtk.h"
#include "platform/ui/web_window.h"

namespace zelvik::embedded {
std::string_view interface_font_regular();
std::string_view interface_font_bold();
}  // namespace zelvik::embedded

namespace zelvik::platform {
namespace {

constexpr char app_scheme[] = "zelvik";

WebHost host;
WebKitWebContext* context = nullptr;
/// The main window's view, which a WebDriver session starts on.
WebKitWebView* first_view = nullptr;

/// The system's Chinese font cut down to the characters that the interface shows (scripts/ui-fonts makes
/// them). Opening the whole font was most of the first layout and kept 8.5 MB mapped. The weights split
/// where fontconfig chooses between the system's two faces.
struct InterfaceFont {
  std::string_view path;
  std::string_view (*bytes)();
  std::string_view weights;
};

constexpr InterfaceFont interface_fonts[] = {
    {"/fonts/interface-regular.otf", embedded::interface_font_regular, "1 550"},
    {"/fonts/interface-bold.otf", embedded::interface_font_bold, "551 1000"},
};

/// The page asks for the Windows fonts first. They are absent here, and looking for each of them again at
/// every size and weight made the first layout twice as slow; the page's stacks end in these anyway. A
/// character that the interface fonts lack is drawn in the system's font, which follows them.
constexpr char linux_fonts[] =
    ":root { --font: 'Zelvik Interface', 'Noto Sans CJK SC', sans-serif !important;"
    " --font-mono: 'Noto Sans Mono CJK SC', monospace !important; }";

/// Adds the interface fonts while the page's own script is still on its way, so that they are decoded by
/// its first layout, which waits for them (`document.fonts.ready`). Faces added by a style sheet would
/// load only once the first layout asks for them, and that layout would open the system's font meanwhile.
/// A face that fails to load leaves the system's font to draw, and `ready` resolves all the same.
std::string font_script() {
  std::string script;
  for (const InterfaceFont& font : interface_fonts) {
    script += fmt::format(
        "{{ const face = new FontFace('Zelvik Interface', 'url({})', {{ weight: '{}' }});"
        " document.fonts.add(face); face.load().catch(() => {{}}); }}\n",
        font.path, font.weights);
  }
  return script;
}

/// The fonts go out with the headers of the page's own files.
std::optional<WebResponse> interface_font(std::string_view path) {
  if (!host.interface_fonts) return std::nullopt;
  for (const InterfaceFont& font : interface_fonts) {
    if (path != font.path) continue;
    static const std::string policy = host.serve("/index.html").content_security_policy;
    return WebResponse{"font/otf", policy, std::string{font.bytes()}};
  }
  return std::nullopt;
}

bool automated() { return get_env("ZELVIK_AUTOMATION") == "1"; }

/// The web process runs the page's script in the engine's interpreter and compiles only its regular
/// expressions: compiled code, and the compilers that made it, are some 8 MB of an idle window, and
/// the page's own script is light. Its heap is small too, and marked by the collector's own thread:
/// each helper thread would hold allocator caches that the allocator's scavenger visits several times
/// a second. The web processes take the engine's options from the environment that they inherit. This
/// runs before `main`, while no other thread can read the environment, and leaves an option as it is
/// when it is set already.
[[maybe_unused]] const bool script_interpreted = [] {
  // NOLINTBEGIN(concurrency-mt-unsafe)
  return setenv("JSC_useBaselineJIT", "false", 0) == 0 && setenv("JSC_numberOfGCMarkers", "1", 0) == 0;
  // NOLINTEND(concurrency-mt-unsafe)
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
  const std::string_view path = webkit_uri_scheme_request_get_path(request);
  if (attempt([&] {
        const std::optional<WebResponse> font = interface_font(path);
        respond(request, font ? *font : host.serve(path));
      }))
    return;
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
  if (host.interface_fonts) {
    const Owned<WebKitUserScript*, webkit_user_script_unref> font_loader{
        webkit_user_script_new(font_script().c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                               WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr)};
    webkit_user_content_manager_add_script(content.get(), font_loader.get());
  }
  WebKitSettings* settings = webkit_web_view_get_settings(view);
  webkit_settings_set_javascript_can_access_clipboard(settings, true);
  webkit_settings_set_enable_write_console_messages_to_stdout(settings, automated());
  // Without a graphics card, compositing costs several times the processor time of plain painting.
  webkit_settings_set_hardware_acceleration_policy(settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  if (!first_view) first_view = view;
  return view;
}

}  // namespace zelvik::platform
