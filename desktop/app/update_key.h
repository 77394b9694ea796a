// The key that updates must be signed with. In a file of its own, so that tests can link another.
#pragma once

#include <string>

namespace zelvik {

std::string update_key();

}  // namespace zelvik
