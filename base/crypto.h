// Randomness, hashes and authenticated encryption. Keys and digests are raw bytes.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

struct evp_md_ctx_st;

namespace zelvik {

/// From the system's cryptographically secure generator.
std::string random_bytes(std::size_t count);
/// 16 random lower-case hexadecimal digits per block: fit for names and for secrets.
std::string unique_name(std::size_t blocks);

/// Takes the same time wherever two texts of one length differ.
bool equals_in_constant_time(std::string_view a, std::string_view b);

enum class HashKind { sha256, sha512, blake2b512 };

/// Hashes data that arrives in pieces.
class Hasher {
 public:
  explicit Hasher(HashKind kind);
  Hasher& update(std::string_view bytes);
  std::string finish();

 private:
  std::unique_ptr<evp_md_ctx_st, void (*)(evp_md_ctx_st*)> context_;
};

std::string sha256(std::string_view bytes);
/// HMAC-SHA256 of `message` under `key`: 32 bytes.
std::string hmac_sha256(std::string_view key, std::string_view message);

inline constexpr std::size_t aead_key_size = 32;
inline constexpr std::size_t aead_nonce_size = 12;
inline constexpr std::size_t aead_tag_size = 16;

/// ChaCha20-Poly1305: the ciphertext followed by its tag.
std::string aead_seal(std::string_view key, std::string_view nonce, std::string_view plain,
                      std::string_view associated = {});
/// Nothing when the bytes were not sealed with this key, nonce and associated data.
std::optional<std::string> aead_open(std::string_view key, std::string_view nonce, std::string_view sealed,
                                     std::string_view associated = {});

}  // namespace zelvik
