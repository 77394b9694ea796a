// Ed25519 signatures, X25519 key agreement, and the derivation of keys from its result.
// Every key is 32 raw bytes; any 32 random bytes are a private key.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zelvik {

inline constexpr std::size_t curve_key_size = 32;

std::string ed25519_public_key(std::string_view private_key);
std::string ed25519_sign(std::string_view private_key, std::string_view message);
/// False also for a key or a signature of the wrong size.
bool ed25519_verify(std::string_view public_key, std::string_view message, std::string_view signature);

std::string x25519_public_key(std::string_view private_key);
/// Nothing when the peer's key has the wrong size, or is one that makes the secret all zeros.
std::optional<std::string> x25519_shared_secret(std::string_view private_key, std::string_view peer_key);

std::string hkdf_sha256(std::string_view material, std::string_view salt, std::string_view info,
                        std::size_t length);

}  // namespace zelvik
