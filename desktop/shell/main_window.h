// The main window. Closing it only hides it: the program lives in the tray.
#pragma once

#include "webshell/shell.h"

namespace zelvik::shell {

/// It starts hidden.
void create_main_window(webshell::Shell& shell);

/// Shows it, restores it and gives it the focus. Never fails.
void show_main_window(webshell::SystemUi& ui);

/// Answers whether the window may close.
bool on_close_request(webshell::SystemUi& ui, const std::string& label);

}  // namespace zelvik::shell
