// Secrets at rest, readable only by the current user on this machine.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zelvik::platform {

/// A text to store in place of the secret; it cannot be mistaken for a plain one. Empty stays empty.
std::string protect_secret(std::string_view secret);

/// The secret behind a stored text. One stored in the clear by an earlier version is answered as it
/// is; one protected by another user or machine, or damaged, reads as empty.
std::string unprotect_secret(std::string_view stored);

namespace detail {

/// The system's own part: the data-protection API on Windows, an owner-only key file on Linux.
std::string encrypt_for_user(std::string_view plain);
std::optional<std::string> decrypt_for_user(std::string_view encrypted);

}  // namespace detail
}  // namespace zelvik::platform
