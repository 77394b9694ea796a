#include "platform/file_rights.h"

#include <aclapi.h>
#include <sddl.h>

#include "base/testing/helpers.h"
#include "platform/files.h"
#include "platform/windows/security.h"
#include "platform/windows/testing/access_rules.h"

namespace zelvik::platform {
namespace {

/// Gives the folder a rule that hands full access to everybody down to what is in it, as changing
/// the rights of a folder in the system's own dialog does.
void hand_down_to_everybody(const fs::path& folder) {
  const SecurityDescriptor descriptor = parse_security_descriptor("D:(A;OICI;FA;;;WD)");
  PACL list = nullptr;
  BOOL present = FALSE, defaulted = FALSE;
  checked(::GetSecurityDescriptorDacl(descriptor.get(), &present, &list, &defaulted));
  std::wstring name = folder.native();
  const DWORD error = ::SetNamedSecurityInfoW(name.data(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr,
                                              nullptr, list, nullptr);
  if (error != ERROR_SUCCESS) fail_with_last_error(error);
}

TEST(FileRights, ASecretIsForThisUserAndTheSystemAloneWhateverTheFolderHandsDown) {
  const TempDir dir;
  write_file(dir / "config.json", "{}", Access::owner_only);
  write_file(dir / "was readable", "before");
  write_file(dir / "was readable", "after", Access::owner_only);
  write_atomic(dir / "identity.pk8", "key", Access::owner_only);
  write_file(dir / "plain", "");
  hand_down_to_everybody(dir.path());

  EXPECT_THAT(rules_of(dir / "plain"), testing::Contains(testing::EndsWith(";;;WD)")));
  const auto only_mine =
      testing::UnorderedElementsAre("(A;;FA;;;SY)", fmt::format("(A;;FA;;;{})", current_user_id()));
  for (const char* secret : {"config.json", "was readable", "identity.pk8"})
    EXPECT_THAT(rules_of(dir / secret), only_mine) << secret;
  EXPECT_EQ(read_file(dir / "was readable"), "after");
}

}  // namespace
}  // namespace zelvik::platform
