// The check of the account server's Ed25519 signatures (RFC 8032, without context or prehash).
#pragma once

#include <string_view>

namespace zelvik::account {

/// Key and signature are raw bytes, 32 and 64 of them. Only public data is involved, so the
/// arithmetic makes no attempt to take constant time.
bool is_valid_signature(std::string_view public_key, std::string_view message, std::string_view signature);

/// Key and signature are standard base64. Fails with the text for the user.
void verify_profile_signature(std::string_view public_key, std::string_view message,
                              std::string_view signature);

}  // namespace zelvik::account
