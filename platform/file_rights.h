// Who may use the files of a privileged program. "Administrators" includes the system itself.
#pragma once

#include <string>
#include <vector>

#include "base/path.h"

namespace zelvik::platform {

/// The user that this process runs as: a SID on Windows, a numeric id on Linux.
std::string current_user_id();
/// Whether the text has the form of such an id.
bool is_user_id(const std::string& text);

/// Each of these replaces all rights that were there, inherited ones too.
///
/// Administrators have full access to the file, and `readers` may read it.
void restrict_file(const fs::path& file, const std::vector<std::string>& readers);
/// Administrators own the folder, and nobody else may enter it or use what is made in it.
void restrict_folder(const fs::path& folder);
/// Administrators own the folder; everybody may look into it, and nobody else may change it.
void make_folder_read_only_for_users(const fs::path& folder);

}  // namespace zelvik::platform
