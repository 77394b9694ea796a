/*
 * Stores a secret as a fixed prefix and the base64 of its encrypted bytes; the prefix alone
 * decides on reading whether to decrypt.
 */
#include "platform/secrets.h"

#include "base/encoding.h"
#include "base/error.h"

namespace zelvik::platform {
namespace {

constexpr std::string_view protected_prefix = "zelvik-protected:v1:";

}  // namespace

std::string protect_secret(std::string_view secret) {
  // Without a prefix, the empty text later comes back through the plain branch of
  // unprotect_secret.
  if (secret.empty()) return {};
  return std::string{protected_prefix} + base64_encode(detail::encrypt_for_user(secret));
}

std::string unprotect_secret(std::string_view stored) {
  if (!stored.starts_with(protected_prefix)) return std::string{stored};
  std::optional<std::string> secret;
  attempt([&] { secret = detail::decrypt_for_user(base64_decode(stored.substr(protected_prefix.size()))); });
  return secret.value_or("");
}

}  // namespace zelvik::platform
