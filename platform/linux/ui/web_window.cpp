#include "platform/ui/web_window.h"

#include <deque>

#include "base/crypto.h"
#include "platform/linux/ui/gtk.h"
#include "platform/linux/ui/web_host.h"

namespace zelvik::platform {
namespace {

// Every frame can reach the message handler, and WebKit does not say which one posted. So a message
// must begin with a token that only the top frame of our origin is given, then the document's own
// generation.
//
// Batches come back as the answers of the page's own messages, which WebKit keeps in order: each one is
// the answer of the oldest message that has none yet. So that one is always there, the page posts an
// empty message whenever none of its messages waits for an answer. Running a script for each batch
// would cost the web process a compilation each time, and a page that polls pays that every second.
constexpr char transport_script[] = R"js(
(() => {{
  const handler = webkit.messageHandlers.zelvik;
  const prefix = '{}' + Math.random().toString(36).slice(2, 10).padEnd({}, '0');
  const transport = {{ post }};
  let waiting = 0;
  function post(text) {{
    waiting++;
    handler.postMessage(prefix + text).then(take, () => take());
  }}
  function take(batch) {{
    waiting--;
    try {{
      if (typeof batch === 'string') transport.receive?.(JSON.parse(batch));
    }} finally {{
      if (waiting === 0) post('');
    }}
  }}
  window.__zelvikTransport = transport;
  post('');
}})();
)js";

constexpr std::size_t generation_size = 8;

/// One JSON array of the items of two.
std::string joined(std::string first, std::string_view second) {
  if (first.empty()) return std::string{second};
  first.pop_back();
  first += ',';
  first += second.substr(1);
  return first;
}

class GtkWebWindow final : public WebWindow {
 public:
  GtkWebWindow(const WindowOptions& options, WindowCallbacks callbacks) : callbacks_{std::move(callbacks)} {
    gtk_window_set_title(window(), options.title.c_str());
    gtk_window_set_default_size(window(), options.size.width, options.size.height);
    set_min_size(options.min_size);
    if (options.position) {
      gtk_window_move(window(), options.position->x, options.position->y);
    } else {
      gtk_window_set_position(window(), GTK_WIN_POS_CENTER);
    }
    gtk_container_add(GTK_CONTAINER(window()), GTK_WIDGET(view_));
    gtk_widget_show(GTK_WIDGET(view_));
    gtk_widget_grab_focus(GTK_WIDGET(view_));

    install_bridge(options.start_script);
    watch_window();
    watch_navigation();
    watch_file_drops();
    webkit_web_view_load_uri(view_, page_.c_str());
  }

  ~GtkWebWindow() override {
    g_signal_handlers_disconnect_by_data(webkit_web_view_get_user_content_manager(view_), this);
    g_signal_handlers_disconnect_by_data(view_, this);
  }

  void post_message(const std::string& json) override {
    if (replies_.empty()) {
      unsent_ = joined(std::move(unsent_), json);
    } else {
      answer_oldest(json);
    }
  }

  void present() override {
    gtk_window_deiconify(window());
    gtk_window_present(window());
  }

  void hide() override { gtk_widget_hide(widget_.get()); }
  void request_attention() override { gtk_window_set_urgency_hint(window(), true); }
  void set_title(const std::string& title) override { gtk_window_set_title(window(), title.c_str()); }
  void set_icon(std::string_view png) override { gtk_window_set_icon(window(), decode_picture(png).get()); }

  void set_layout(Size size, Size min_size, bool resizable) override {
    set_min_size(min_size);
    // A window that GTK itself holds fixed takes the size of its content, whatever it is told.
    GdkGeometry fixed{.max_width = size.width, .max_height = size.height};
    gtk_window_set_geometry_hints(window(), nullptr, &fixed,
                                  resizable ? GdkWindowHints{} : GDK_HINT_MAX_SIZE);
    gtk_window_resize(window(), size.width, size.height);
    unsettled_size_ = size;
    if (const auto screen = primary_screen()) {
      gtk_window_move(window(), screen->origin.x + (screen->size.width - size.width) / 2,
                      screen->origin.y + (screen->size.height - size.height) / 2);
    }
  }

  void* native_handle() const override { return window(); }

 private:
  GtkWindow* window() const { return GTK_WINDOW(widget_.get()); }

  void set_min_size(Size size) { gtk_widget_set_size_request(GTK_WIDGET(view_), size.width, size.height); }

  void install_bridge(const std::string& start_script) {
    WebKitUserContentManager* content = webkit_web_view_get_user_content_manager(view_);
    const std::string source = fmt::format(transport_script, token_, generation_size) + start_script;
    const std::string pattern = fmt::format("{}*", app_origin);
    const char* allowed[] = {pattern.c_str(), nullptr};
    const Owned<WebKitUserScript*, webkit_user_script_unref> script{
        webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                               WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, allowed, nullptr)};
    webkit_user_content_manager_add_script(content, script.get());
    webkit_user_content_manager_register_script_message_handler_with_reply(content, "zelvik", nullptr);
    on_signal(
        content, "script-message-with-reply-received::zelvik",
        [](WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply,
           GtkWebWindow* self) -> gboolean { return self->receive(value, reply); },
        this);
  }

  bool receive(JSCValue* value, WebKitScriptMessageReply* reply) {
    const std::string text = take_text(jsc_value_to_string(value));
    if (!equals_in_constant_time(std::string_view{text}.substr(0, token_.size()), token_)) return false;
    const std::string_view rest = std::string_view{text}.substr(token_.size());
    // The answers that a document left behind would reach nobody.
    if (const auto generation = rest.substr(0, generation_size); generation != generation_) {
      replies_.clear();
      generation_ = generation;
    }
    context_.reset(JSC_CONTEXT(g_object_ref(jsc_value_get_context(value))));
    replies_.emplace_back(webkit_script_message_reply_ref(reply));
    if (!unsent_.empty()) answer_oldest(std::exchange(unsent_, {}));
    if (const auto message = rest.substr(std::min(generation_size, rest.size())); !message.empty())
      callbacks_.on_message(message);
    return true;
  }

  // The messages that remain but the newest are answered with nothing, so that a page that posts
  // more than it is sent batches does not pile them up. The page posts again when it has none waiting.
  void answer_oldest(const std::string& batch) {
    const GObjectPtr<JSCValue> value{jsc_value_new_string(context_.get(), batch.c_str())};
    webkit_script_message_reply_return_value(replies_.front().get(), value.get());
    replies_.pop_front();
    while (replies_.size() > 1) replies_.pop_front();
  }

  void watch_window() {
    // The window manager may take a size while the hints before it still hold, and then keep the
    // one that those allowed; the size is asked for again once the new hints are known.
    on_signal(
        window(), "configure-event",
        [](GtkWindow* window, GdkEventConfigure* event, GtkWebWindow* self) -> gboolean {
          if (const auto wanted = std::exchange(self->unsettled_size_, std::nullopt)) {
            if (event->width != wanted->width || event->height != wanted->height)
              gtk_window_resize(window, wanted->width, wanted->height);
          }
          return false;
        },
        this);
    on_signal(
        window(), "delete-event",
        [](GtkWidget*, GdkEvent*, GtkWebWindow* self) -> gboolean {
          self->callbacks_.on_close_request();
          return true;
        },
        this);
    on_signal(
        window(), "focus-in-event",
        [](GtkWindow* window, GdkEvent*, gpointer) -> gboolean {
          gtk_window_set_urgency_hint(window, false);
          return false;
        },
        nullptr);
    on_signal(
        view_, "web-process-terminated",
        [](WebKitWebView* view, WebKitWebProcessTerminationReason, GtkWebWindow* self) {
          webkit_web_view_load_uri(view, self->page_.c_str());
        },
        this);
  }

  void watch_navigation() {
    on_signal(
        view_, "decide-policy",
        [](WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
           GtkWebWindow* self) -> gboolean {
          if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) return false;
          WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(
              WEBKIT_NAVIGATION_POLICY_DECISION(decision));
          const std::string url = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
          if (type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION && url.starts_with(app_origin))
            return false;
          webkit_policy_decision_ignore(decision);
          self->callbacks_.on_refused_navigation(url);
          return true;
        },
        this);
  }

  // WebKit asks for the dragged data as soon as it enters the view, so the paths are there by the drop.
  void watch_file_drops() {
    on_signal(
        view_, "drag-data-received",
        [](GtkWidget*, GdkDragContext* drag, int, int, GtkSelectionData* data, guint, guint,
           GtkWebWindow* self) { self->remember_dragged(drag, data); },
        this);
    on_signal(
        view_, "drag-drop",
        [](GtkWidget*, GdkDragContext* drag, int, int, guint time, GtkWebWindow* self) -> gboolean {
          if (drag != self->drag_ || self->dragged_.empty()) return false;
          gtk_drag_finish(drag, true, false, time);
          self->callbacks_.on_file_drop(std::exchange(self->dragged_, {}));
          return true;
        },
        this);
  }

  void remember_dragged(GdkDragContext* drag, GtkSelectionData* data) {
    const Owned<char**, g_strfreev> uris{gtk_selection_data_get_uris(data)};
    if (uris || drag != drag_) dragged_.clear();
    drag_ = drag;
    for (char** uri = uris.get(); uri && *uri; ++uri) {
      const std::string path = take_text(g_filename_from_uri(*uri, nullptr, nullptr));
      if (!path.empty()) dragged_.emplace_back(path);
    }
  }

  WindowCallbacks callbacks_;
  std::optional<Size> unsettled_size_;
  const std::string token_ = unique_name(2);
  std::string generation_;
  /// The page's messages that have no answer yet, oldest first.
  std::deque<Owned<WebKitScriptMessageReply*, webkit_script_message_reply_unref>> replies_;
  /// Batches that came while no message waited for one, as one batch.
  std::string unsent_;
  GObjectPtr<JSCContext> context_;
  const std::string page_ = fmt::format("{}index.html", app_origin);
  Owned<GtkWidget*, gtk_widget_destroy> widget_{gtk_window_new(GTK_WINDOW_TOPLEVEL)};
  WebKitWebView* view_ = create_web_view();
  GdkDragContext* drag_ = nullptr;
  std::vector<fs::path> dragged_;
};

}  // namespace

std::optional<Screen> primary_screen() {
  GdkDisplay* display = gdk_display_get_default();
  GdkMonitor* monitor = gdk_display_get_primary_monitor(display);
  if (!monitor) monitor = gdk_display_get_monitor(display, 0);
  if (!monitor) return std::nullopt;
  GdkRectangle area;
  gdk_monitor_get_geometry(monitor, &area);
  return Screen{{area.x, area.y}, {area.width, area.height}};
}

std::unique_ptr<WebWindow> WebWindow::create(const WindowOptions& options, WindowCallbacks callbacks) {
  return std::make_unique<GtkWebWindow>(options, std::move(callbacks));
}

}  // namespace zelvik::platform
