#include "platform/ui/event_loop.h"

#include <glib-unix.h>

#include <csignal>

#include "platform/linux/ui/gtk.h"
#include "product.h"

namespace zelvik::platform {
namespace {

using Work = std::function<void()>;

int quit_with = 0;

}  // namespace

void init_ui() {
  std::signal(SIGPIPE, SIG_IGN);
  g_set_prgname(product::identifier);
  gtk_disable_setlocale();
  if (!gtk_init_check(nullptr, nullptr)) fail("cannot open the display");
  // WebKit would blink the caret for ever, and so keep painting an idle window.
  g_object_set(gtk_settings_get_default(), "gtk-cursor-blink", false, nullptr);
}

void post_to_ui(Work work) {
  g_idle_add_full(
      G_PRIORITY_DEFAULT,
      [](gpointer work) {
        (*static_cast<Work*>(work))();
        return G_SOURCE_REMOVE;
      },
      new Work{std::move(work)}, [](gpointer work) { delete static_cast<Work*>(work); });
}

int run_event_loop(const Work& on_exit) {
  for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
    g_unix_signal_add(
        signal,
        [](gpointer) -> gboolean {
          quit_event_loop();
          return G_SOURCE_CONTINUE;
        },
        nullptr);
  }
  gtk_main();
  on_exit();
  return quit_with;
}

void quit_event_loop(int exit_code) {
  quit_with = exit_code;
  // An open dialog runs a loop of its own, which must end before ours can.
  const Owned<GList*, g_list_free> windows{gtk_window_list_toplevels()};
  for (const GList* window = windows.get(); window; window = window->next) {
    if (GTK_IS_DIALOG(window->data)) gtk_dialog_response(GTK_DIALOG(window->data), GTK_RESPONSE_NONE);
  }
  gtk_main_quit();
}

}  // namespace zelvik::platform
