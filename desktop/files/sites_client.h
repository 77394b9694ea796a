// Requests to the service that hosts published pages, in the name of the signed-in account.
#pragma once

#include "base/clock.h"
#include "desktop/state/app_state.h"

namespace zelvik::files {

struct SiteCall {
  std::string method;
  std::string url;
  Duration timeout;
  /// With one, `body` is sent.
  std::optional<std::string> content_type;
  std::string body;
};

/// The form of site ids and of version ids: only these are ever put into an address.
bool is_site_id(std::string_view text);

/// Escapes a text so that it stays one segment of an address's path.
std::string encode_segment(std::string_view segment);
/// The service's address, from ZELVIK_SITES_API or built in, with these segments after it.
std::string sites_base_url(const std::vector<std::string_view>& segments);

/// Goes directly, and through the proxy when that fails while connected. Answers the reply's JSON, or
/// null when it has none. A refusal fails with the service's own message.
OrderedJson sites_request(const AppState& state, const SiteCall& call);

}  // namespace zelvik::files
