#include "platform/ui/dialogs.h"

#include "platform/windows/com.h"

#include <commctrl.h>
#include <shobjidl.h>

namespace zelvik::platform {
namespace {

/// Above the ids of Windows' own buttons.
constexpr int first_button_id = 100;

HWND owner_of(const WebWindow* parent) {
  return parent ? static_cast<HWND>(parent->native_handle()) : nullptr;
}

void start_in(IFileOpenDialog& dialog, fs::path folder) {
  ComPtr<IShellItem> item;
  ::SHCreateItemFromParsingName(folder.make_preferred().c_str(), nullptr, __uuidof(IShellItem),
                                Out{item}.untyped());
  if (item) dialog.SetFolder(item.get());
}

/// Leaves out what has no path, such as a file on a phone.
std::vector<fs::path> paths_of(IShellItemArray& items) {
  DWORD count = 0;
  check_result(items.GetCount(&count));
  std::vector<fs::path> paths;
  for (DWORD index = 0; index < count; ++index) {
    ComPtr<IShellItem> item;
    check_result(items.GetItemAt(index, Out{item}));
    ComMemory<wchar_t*> path;
    item->GetDisplayName(SIGDN_FILESYSPATH, Out{path});
    if (path) paths.emplace_back(path.get());
  }
  return paths;
}

std::vector<fs::path> pick(const WebWindow* parent, const PickOptions& options, FILEOPENDIALOGOPTIONS kind) {
  const auto dialog = create_object<IFileOpenDialog>(CLSID_FileOpenDialog);
  check_result(dialog->SetOptions(kind | FOS_FORCEFILESYSTEM | FOS_NOCHANGEDIR | FOS_PATHMUSTEXIST |
                                  FOS_FILEMUSTEXIST));
  check_result(dialog->SetTitle(widen(options.title).c_str()));
  if (!options.start_folder.empty()) start_in(*dialog, options.start_folder);
  if (FAILED(dialog->Show(owner_of(parent)))) return {};

  ComPtr<IShellItemArray> items;
  check_result(dialog->GetResults(Out{items}));
  return paths_of(*items);
}

}  // namespace

std::optional<fs::path> pick_folder(WebWindow* parent, const PickOptions& options) {
  const auto paths = pick(parent, options, FOS_PICKFOLDERS);
  if (paths.empty()) return std::nullopt;
  return paths.front();
}

std::vector<fs::path> pick_files(WebWindow* parent, const PickOptions& options) {
  return pick(parent, options, FOS_ALLOWMULTISELECT);
}

std::optional<std::size_t> ask(WebWindow* parent, const Warning& warning) {
  const std::wstring title = widen(warning.title);
  const std::wstring message = widen(warning.message);
  std::vector<std::wstring> labels;
  for (const std::string& label : warning.buttons) labels.push_back(widen(label));
  std::vector<TASKDIALOG_BUTTON> buttons;
  for (int id = first_button_id; const std::wstring& label : labels) buttons.push_back({id++, label.c_str()});

  TASKDIALOGCONFIG dialog{};
  dialog.cbSize = sizeof dialog;
  dialog.hwndParent = owner_of(parent);
  dialog.dwFlags = TDF_ALLOW_DIALOG_CANCELLATION | TDF_POSITION_RELATIVE_TO_WINDOW;
  dialog.pszWindowTitle = title.c_str();
  dialog.pszMainIcon = TD_WARNING_ICON;
  dialog.pszContent = message.c_str();
  dialog.cButtons = static_cast<UINT>(buttons.size());
  dialog.pButtons = buttons.data();
  dialog.nDefaultButton = first_button_id + static_cast<int>(buttons.size()) - 1;

  int pressed = 0;
  check_result(::TaskDialogIndirect(&dialog, &pressed, nullptr, nullptr));
  if (pressed < first_button_id) return std::nullopt;
  return pressed - first_button_id;
}

}  // namespace zelvik::platform
