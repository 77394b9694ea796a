// Host names as the operating system resolves them.
#pragma once

#include <vector>

#include "base/tcp.h"

namespace zelvik {

/// The IPv4 and IPv6 addresses in their usual text form, in the order of the answer.
std::vector<std::string> look_up_addresses(const std::string& host, const Deadline& deadline);

}  // namespace zelvik
