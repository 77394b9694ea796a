#include "platform/login_item.h"

#include <glib.h>

#include "base/error.h"
#include "platform/environment.h"
#include "platform/files.h"
#include "platform/linux/desktop_entry.h"
#include "product.h"

namespace zelvik::platform {
namespace {

fs::path entry_path() {
  return fs::path{g_get_user_config_dir()} / "autostart" / fmt::format("{}.desktop", product::identifier);
}

}  // namespace

void add_login_item(const std::vector<std::string>& arguments) {
  create_folder(entry_path().parent_path());
  write_atomic(entry_path(), desktop_entry_text({product::name, current_program(), arguments}));
}

void remove_login_item() {
  if (!remove_file(entry_path())) fail("cannot remove {}", entry_path());
}

}  // namespace zelvik::platform
