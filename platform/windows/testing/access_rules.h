// What the tests read of a file's access rules.
#pragma once

#include <aclapi.h>
#include <sddl.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/windows/security.h"

namespace zelvik::platform {

/// The rules that the system keeps for a file, in its definition language and sorted. A rule
/// handed down from the folder has the flag "ID".
inline std::vector<std::string> rules_of(const fs::path& path) {
  SecurityDescriptor descriptor;
  const DWORD error = ::GetNamedSecurityInfoW(system_name(path), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION,
                                              nullptr, nullptr, nullptr, nullptr, Out{descriptor});
  if (error != ERROR_SUCCESS) fail_with_last_error(error);
  Owned<wchar_t*, ::LocalFree> text;
  checked(::ConvertSecurityDescriptorToStringSecurityDescriptorW(
      descriptor.get(), SDDL_REVISION_1, DACL_SECURITY_INFORMATION, Out{text}, nullptr));
  const std::string list = narrow(text.get());
  std::vector<std::string> rules;
  for (std::size_t start = list.find('('); start != std::string::npos; start = list.find('(', start + 1))
    rules.push_back(list.substr(start, list.find(')', start) + 1 - start));
  std::ranges::sort(rules);
  return rules;
}

}  // namespace zelvik::platform
