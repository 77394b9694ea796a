// The baseline of the start, memory and bridge rows: the same web view, at the main window's size,
// with a page of one full stop (so that there is a first paint to time) and an echo for its messages.

#include "platform/environment.h"
#include "platform/ui/event_loop.h"
#include "platform/ui/web_window.h"

int main() {
  using namespace zelvik::platform;
  init_ui();
  init_web_host({.data_folder = user_folder(UserFolder::application_data).value() / "empty-window",
                 .serve = [](std::string_view) {
                   return WebResponse{"text/html", "", "<!doctype html>."};
                 }});

  std::unique_ptr<WebWindow> window;
  window = WebWindow::create(
      {.title = "Empty", .size = {1120, 760}},
      {.on_message = [&](std::string_view text) { window->post_message(std::string{text}); },
       .on_close_request = [] { quit_event_loop(); },
       .on_file_drop = [](auto) {},
       .on_refused_navigation = [](auto) {}});
  window->present();
  run_event_loop([] {});
  exit_process(0);
}
