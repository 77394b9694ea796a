// The core's configuration: the profile's routing, with what only this machine can know put in.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "base/json.h"
#include "desktop/proxy/session.h"

namespace zelvik::proxy {

/// The group whose member is the user's choice.
inline constexpr char proxy_group[] = "PROXY";
inline constexpr char direct_outbound[] = "direct";

/// The profile's section `singbox` as the core of `core_version` runs it, or a refusal that says that
/// the profile does not fit this version; see `ipc::fit_to_core`. What the log should know is logged.
Json fit_to_core(const Json& singbox, const std::optional<std::string>& core_version);

/// `singbox` is the profile's section of that name. With `tun` the result is for the service, which
/// refuses absolute paths. `copies` is the folder of the rule-set copies that this core reads.
Json build_core_config(const Json& singbox, bool tun, const fs::path& copies, const Session& session);

/// Refuses what no profile may have the core do, whoever runs it: before `config.json` is written or
/// the configuration is sent. The error says that the profile is at fault.
void check_core_config_allowed(const Json& config, bool tun, const fs::path& copies);
/// The copies that the core of `core_version` will read, in either mode; see `ipc::check_rule_set_files`.
void check_rule_set_files_allowed(const Json& config,
                                  const std::vector<std::pair<std::string, std::string>>& files, bool tun,
                                  const fs::path& copies, const std::optional<std::string>& core_version);

}  // namespace zelvik::proxy
