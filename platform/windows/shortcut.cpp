#include "platform/shortcut.h"

#include "platform/windows/app_properties.h"

#include <shlobj.h>

#include <array>

#include "base/text.h"

namespace zelvik::platform {
namespace {

template <class Interface>
ComPtr<Interface> side_of(IShellLinkW& link) {
  auto side = query<Interface>(link, __uuidof(Interface));
  if (!side) check_result(E_NOINTERFACE);
  return side;
}

}  // namespace

std::string_view shortcut_extension() { return ".lnk"; }

void write_shortcut(const fs::path& file, const Shortcut& shortcut) {
  const ComApartment apartment;
  const auto link =
      with_context("建快捷方式失败", [] { return create_object<IShellLinkW>(CLSID_ShellLink); });
  check_result(link->SetPath(shortcut.program.c_str()));
  check_result(link->SetArguments(widen(join(shortcut.arguments, " ")).c_str()));
  check_result(link->SetIconLocation(shortcut.icon.c_str(), 0));
  check_result(link->SetDescription(widen(shortcut.description).c_str()));
  check_result(link->SetWorkingDirectory(shortcut.program.parent_path().c_str()));

  const auto properties = side_of<IPropertyStore>(*link);
  set_app_property(*properties, AppProperty::id, widen(shortcut.app_id));
  check_result(properties->Commit());

  with_context("保存快捷方式失败",
               [&] { check_result(side_of<IPersistFile>(*link)->Save(file.c_str(), TRUE)); });
}

std::string read_shortcut_arguments(const fs::path& file) {
  const ComApartment apartment;
  const auto link = create_object<IShellLinkW>(CLSID_ShellLink);
  check_result(side_of<IPersistFile>(*link)->Load(file.c_str(), STGM_READ));
  std::array<wchar_t, INFOTIPSIZE + 1> arguments{};
  check_result(link->GetArguments(arguments.data(), INFOTIPSIZE));
  return narrow(arguments.data());
}

}  // namespace zelvik::platform
