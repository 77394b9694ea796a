#include "desktop/shell/main_window.h"

#include "product.h"

namespace zelvik::shell {

using webshell::main_window_label;

void create_main_window(webshell::Shell& shell) {
  // Its screens wait for the first status, which is on its way while the page's script still loads.
  shell.create_window(main_window_label,
                      {.title = product::name, .size = {1120, 760}, .min_size = {860, 600}}, {"get_status"});
}

void show_main_window(webshell::SystemUi& ui) {
  attempt([&] { ui.with_window(main_window_label, &platform::WebWindow::present); });
}

bool on_close_request(webshell::SystemUi& ui, const std::string& label) {
  if (label != main_window_label) return true;
  attempt([&] { ui.with_window(label, &platform::WebWindow::hide); });
  return false;
}

}  // namespace zelvik::shell
