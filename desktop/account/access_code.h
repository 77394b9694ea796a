// The access code that an administrator hands out, or that an e-mail sign-in answers.
#pragma once

#include "desktop/state/account_records.h"

namespace zelvik::account {

/// Reads "ZV1.…", a zelvik:// link that holds such a code, or a web link with a token. Every account
/// gets a fresh device id. Fails with the text for the user.
Account parse_access_code(std::string_view code);

enum class Padding { trimmed, kept };

/// The http and https addresses among the elements, without trailing slashes.
std::vector<std::string> collect_endpoints(const Json::array_t& elements, Padding white_space);

}  // namespace zelvik::account
