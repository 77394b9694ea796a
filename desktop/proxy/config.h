// The core's configuration: the profile's routing, with what only this machine can know put in.
#pragma once

#include "base/json.h"
#include "desktop/proxy/session.h"

namespace zelvik::proxy {

/// The group whose member is the user's choice.
inline constexpr char proxy_group[] = "PROXY";
inline constexpr char direct_outbound[] = "direct";

/// `singbox` is the profile's section of that name. With `tun` the result is for the service, which
/// refuses absolute paths.
Json build_core_config(const Json& singbox, bool tun, const fs::path& data_dir, const Session& session);

}  // namespace zelvik::proxy
