#include "platform/open_file.h"

#include <aclapi.h>
#include <sddl.h>

#include "base/testing/helpers.h"
#include "platform/files.h"
#include "platform/windows/security.h"
#include "platform/windows/testing/access_rules.h"
#include "platform/windows/testing/wine.h"

namespace zelvik::platform {
namespace {

FILETIME creation_time(const fs::path& path) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  checked(::GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data));
  return data.ftCreationTime;
}

void set_creation_time(const fs::path& path, FILETIME time) {
  const Handle file = checked_handle(::CreateFileW(path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ,
                                                   nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  checked(::SetFileTime(file.get(), &time, nullptr, nullptr));
}

void set_rules(const fs::path& path, const char* rules) {
  const SecurityDescriptor descriptor = parse_security_descriptor(rules);
  PACL list = nullptr;
  BOOL present = FALSE, defaulted = FALSE;
  checked(::GetSecurityDescriptorDacl(descriptor.get(), &present, &list, &defaulted));
  std::wstring name = path.native();
  const DWORD error = ::SetNamedSecurityInfoW(name.data(), SE_FILE_OBJECT,
                                              DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION,
                                              nullptr, nullptr, list, nullptr);
  if (error != ERROR_SUCCESS) fail_with_last_error(error);
}

TEST(ReplaceContent, KeepsWhatTheFileHoldsBesideItsContent) {
  // Wine's files have no streams of their own, no creation time that can be set, and rights made from
  // the Unix mode, and its ReplaceFileW carries nothing over.
  if (runs_under_wine())
    GTEST_SKIP() << "Wine keeps no streams, creation times or rights across a replacement";
  const TempDir dir;
  const fs::path target = dir / "报告.docx", replacement = dir / "报告.new";
  const fs::path stream = dir / "报告.docx:Zone.Identifier";
  write_file(target, "old");
  write_file(stream, "[ZoneTransfer]");
  set_creation_time(target, {.dwLowDateTime = 0, .dwHighDateTime = 0x01D5C000});
  set_rules(target, "D:P(A;;FA;;;WD)");
  const FILETIME created = creation_time(target);
  const std::vector<std::string> rules = rules_of(target);
  write_file(replacement, "new");

  replace_content(replacement, target);
  EXPECT_EQ(read_file(target), "new");
  EXPECT_FALSE(path_exists(replacement));
  EXPECT_EQ(creation_time(target).dwHighDateTime, created.dwHighDateTime);
  EXPECT_EQ(creation_time(target).dwLowDateTime, created.dwLowDateTime);
  EXPECT_EQ(rules_of(target), rules);
  EXPECT_EQ(try_read_file(stream), "[ZoneTransfer]");
}

}  // namespace
}  // namespace zelvik::platform
