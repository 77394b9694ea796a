/*
 * Compares addresses in their trimmed form, so "x/v1/" and "x/v1" count as one and the stored key
 * stays.
 */
#include "desktop/state/model_address.h"

#include "base/text.h"

namespace zelvik {

std::string_view model_address(const AssistantConfig& config) { return trim_end(trim(config.base_url), "/"); }

bool leave_address(AssistantConfig& stored, const AssistantConfig& entered) {
  if (model_address(entered) == model_address(stored)) return false;
  // `managed` is read before it is cleared, as it alone tells the account's key from one the user
  // typed, which is kept.
  if (stored.managed) stored.api_key.clear();
  stored.managed = false;
  stored.opt_out = true;
  return true;
}

}  // namespace zelvik
