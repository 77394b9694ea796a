#include "platform/ui/dialogs.h"

#include "platform/linux/ui/gtk.h"

namespace zelvik::platform {
namespace {

using Dialog = Owned<GtkWidget*, gtk_widget_destroy>;

GtkWindow* window_of(WebWindow* parent) { return parent ? GTK_WINDOW(parent->native_handle()) : nullptr; }

std::vector<fs::path> pick(WebWindow* parent, const PickOptions& options, GtkFileChooserAction action) {
  const Dialog dialog{gtk_file_chooser_dialog_new(options.title.c_str(), window_of(parent), action, "取消",
                                                  GTK_RESPONSE_CANCEL, "选择(_O)", GTK_RESPONSE_ACCEPT,
                                                  nullptr)};
  GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog.get());
  gtk_dialog_set_default_response(GTK_DIALOG(chooser), GTK_RESPONSE_ACCEPT);
  gtk_file_chooser_set_select_multiple(chooser, action == GTK_FILE_CHOOSER_ACTION_OPEN);
  if (!options.start_folder.empty())
    gtk_file_chooser_set_current_folder(chooser, options.start_folder.c_str());
  if (gtk_dialog_run(GTK_DIALOG(chooser)) != GTK_RESPONSE_ACCEPT) return {};

  std::vector<fs::path> paths;
  const Owned<GSList*, g_slist_free> names{gtk_file_chooser_get_filenames(chooser)};
  for (const GSList* name = names.get(); name; name = name->next) {
    paths.emplace_back(take_text(static_cast<char*>(name->data)));
  }
  return paths;
}

}  // namespace

std::optional<fs::path> pick_folder(WebWindow* parent, const PickOptions& options) {
  const auto paths = pick(parent, options, GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER);
  return paths.empty() ? std::nullopt : std::optional{paths.front()};
}

std::vector<fs::path> pick_files(WebWindow* parent, const PickOptions& options) {
  return pick(parent, options, GTK_FILE_CHOOSER_ACTION_OPEN);
}

std::optional<std::size_t> ask(WebWindow* parent, const Warning& warning) {
  const Dialog widget{gtk_message_dialog_new(window_of(parent), GTK_DIALOG_MODAL, GTK_MESSAGE_WARNING,
                                             GTK_BUTTONS_NONE, "%s", warning.message.c_str())};
  GtkDialog* dialog = GTK_DIALOG(widget.get());
  gtk_window_set_title(GTK_WINDOW(dialog), warning.title.c_str());
  int index = 0;
  for (const std::string& button : warning.buttons) gtk_dialog_add_button(dialog, button.c_str(), index++);
  gtk_dialog_set_default_response(dialog, index - 1);

  const int response = gtk_dialog_run(dialog);
  return response >= 0 ? std::optional<std::size_t>{response} : std::nullopt;
}

}  // namespace zelvik::platform
