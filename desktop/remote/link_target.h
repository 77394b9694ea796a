// Where a link goes, and whether the account's token may be sent there.
#pragma once

#include "desktop/remote/link.h"

namespace zelvik::remote {

struct LinkTarget {
  bool secure = true;
  /// An IPv6 address has no brackets here.
  std::string host;
  std::string port;
  /// The value of the Host header.
  std::string authority;
  std::string path;
};

LinkTarget link_target(const LinkRequest& request);

}  // namespace zelvik::remote
