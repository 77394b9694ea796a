// Which model service the account's key may go to.
#pragma once

#include "desktop/state/settings.h"

namespace zelvik {

/// The address as it is compared and given to the agent: trimmed, without trailing "/".
std::string_view model_address(const AssistantConfig& config);

/// Readies `stored` for the address of `entered`, and answers whether that is another one. The
/// account's key, which the user never sees, is used only with the account's address: elsewhere it
/// is dropped, and the endpoint is the user's own from then on.
bool leave_address(AssistantConfig& stored, const AssistantConfig& entered);

}  // namespace zelvik
