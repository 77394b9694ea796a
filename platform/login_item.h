// Starting the program when the user signs in to the system.
#pragma once

#include <string>
#include <vector>

namespace zelvik::platform {

/// Registers the running program, with these arguments, for the current user.
void add_login_item(const std::vector<std::string>& arguments);
/// Succeeds when there is none.
void remove_login_item();

}  // namespace zelvik::platform
