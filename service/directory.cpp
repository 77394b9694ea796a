#include "service/directory.h"

#include <algorithm>
#include <functional>

#include "base/text.h"
#include "platform/file_rights.h"
#include "platform/files.h"

namespace zelvik::service {

void Directory::create() const {
  platform::create_folder(work());
  platform::restrict_folder(work());
}

std::vector<std::string> Directory::users() const {
  const std::string text = platform::try_read_file(users_file()).value_or("");
  const auto lines = split_lines(text);
  std::vector<std::string> users{lines.begin(), lines.end()};
  std::erase_if(users, std::not_fn(platform::is_user_id));
  return users;
}

void Directory::add_user(const std::string& user) const {
  std::vector<std::string> all = users();
  if (std::ranges::count(all, user) == 0) all.push_back(user);
  platform::write_atomic(users_file(), join(all, "\n"), platform::Access::owner_only);
  platform::restrict_file(users_file(), {});
}

platform::File create_restricted(const fs::path& path, const std::vector<std::string>& readers) {
  const fs::path fresh = fs::path{path}.replace_extension("tmp");
  platform::remove_file(fresh);
  platform::File file{fresh, platform::File::Mode::create_new, platform::Access::owner_only};
  platform::restrict_file(fresh, readers);
  platform::replace_file(fresh, path);
  return file;
}

}  // namespace zelvik::service
