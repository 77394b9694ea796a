#include "platform/file_rights.h"

#include <linux/posix_acl.h>
#include <linux/posix_acl_xattr.h>
#include <sys/xattr.h>

#include <set>

#include "base/text.h"
#include "platform/linux/descriptor.h"

namespace zelvik::platform {
namespace {

constexpr std::uint16_t no_access = 0;
constexpr std::uint16_t read_and_enter = ACL_READ | ACL_EXECUTE;
constexpr std::uint16_t full_access = ACL_READ | ACL_WRITE | ACL_EXECUTE;

/// Takes the file over and replaces its access list, which the kernel wants in this order.
void set_access(const fs::path& path, std::uint16_t owner, const std::set<uid_t>& readers,
                std::uint16_t others) {
  const posix_acl_xattr_header header{POSIX_ACL_XATTR_VERSION};
  std::string list{reinterpret_cast<const char*>(&header), sizeof header};
  const auto add = [&](std::uint16_t tag, std::uint16_t rights, std::uint32_t id = ACL_UNDEFINED_ID) {
    const posix_acl_xattr_entry entry{tag, rights, id};
    list.append(reinterpret_cast<const char*>(&entry), sizeof entry);
  };
  add(ACL_USER_OBJ, owner);
  for (const uid_t reader : readers) add(ACL_USER, ACL_READ, reader);
  add(ACL_GROUP_OBJ, others);
  if (!readers.empty()) add(ACL_MASK, ACL_READ);
  add(ACL_OTHER, others);

  checked([&] { return ::chown(path.c_str(), ::geteuid(), ::getegid()); });
  checked([&] { return ::setxattr(path.c_str(), "system.posix_acl_access", list.data(), list.size(), 0); });
}

}  // namespace

std::string current_user_id() { return std::to_string(::getuid()); }

bool is_user_id(const std::string& text) { return parse_integer<uid_t>(text).has_value(); }

void restrict_file(const fs::path& file, const std::vector<std::string>& readers) {
  std::set<uid_t> ids;
  for (const std::string& reader : readers) ids.insert(parse_integer<uid_t>(reader).value());
  set_access(file, ACL_READ | ACL_WRITE, ids, no_access);
}

void restrict_folder(const fs::path& folder) { set_access(folder, full_access, {}, no_access); }

void make_folder_read_only_for_users(const fs::path& folder) {
  set_access(folder, full_access, {}, read_and_enter);
}

}  // namespace zelvik::platform
