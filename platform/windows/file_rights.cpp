#include "platform/file_rights.h"

#include "platform/windows/security.h"

#include <aclapi.h>
#include <sddl.h>

#include "base/text.h"

namespace zelvik::platform {
namespace {

// "BA" are the administrators, "SY" is the system and "BU" are all users. "P" shuts out what the
// parent would hand down, and "OICI" hands a rule down to the files and folders within.
constexpr char file_rules[] = "D:P(A;;FA;;;SY)(A;;FA;;;BA)";
constexpr char folder_rules[] = "O:BAD:P(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)";
constexpr char users_may_read[] = "(A;OICI;FRFX;;;BU)";

void apply_rules(const fs::path& path, const std::string& rules) {
  const SecurityDescriptor descriptor = parse_security_descriptor(rules);
  PSID owner = nullptr;
  PACL list = nullptr;
  BOOL present = FALSE, defaulted = FALSE;
  checked(::GetSecurityDescriptorOwner(descriptor.get(), &owner, &defaulted));
  checked(::GetSecurityDescriptorDacl(descriptor.get(), &present, &list, &defaulted));

  SECURITY_INFORMATION parts = DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION;
  if (owner) parts |= OWNER_SECURITY_INFORMATION;
  std::wstring name = path.native();
  const DWORD error =
      ::SetNamedSecurityInfoW(name.data(), SE_FILE_OBJECT, parts, owner, nullptr, list, nullptr);
  if (error != ERROR_SUCCESS) fail_with_last_error(error);
}

}  // namespace

SecurityDescriptor parse_security_descriptor(const std::string& rules) {
  SecurityDescriptor descriptor;
  checked(::ConvertStringSecurityDescriptorToSecurityDescriptorW(widen(rules).c_str(), SDDL_REVISION_1,
                                                                 Out{descriptor}, nullptr));
  return descriptor;
}

std::string current_user_id() {
  Handle token;
  checked(::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, Out{token}));
  struct {
    TOKEN_USER user;
    BYTE sid[SECURITY_MAX_SID_SIZE];
  } information;
  DWORD size = 0;
  checked(::GetTokenInformation(token.get(), TokenUser, &information, sizeof information, &size));
  Owned<wchar_t*, ::LocalFree> text;
  checked(::ConvertSidToStringSidW(information.user.User.Sid, Out{text}));
  return narrow(text.get());
}

// Strict, because the text goes into a list of rules.
bool is_user_id(const std::string& text) {
  if (!text.starts_with("S-1-")) return false;
  return std::ranges::all_of(split(std::string_view{text}.substr(2), '-'), [](std::string_view part) {
    return parse_integer<std::uint32_t>(part).has_value();
  });
}

void restrict_file(const fs::path& file, const std::vector<std::string>& readers) {
  std::string rules = file_rules;
  for (const std::string& reader : readers) rules += fmt::format("(A;;FR;;;{})", reader);
  apply_rules(file, rules);
}

void restrict_folder(const fs::path& folder) { apply_rules(folder, folder_rules); }

void make_folder_read_only_for_users(const fs::path& folder) {
  apply_rules(folder, std::string{folder_rules} + users_may_read);
}

}  // namespace zelvik::platform
