#include "base/curve25519.h"

#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/kdf.h>

#include <memory>

#include "base/openssl.h"

namespace zelvik {
namespace {

using namespace openssl;

using Key = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;
using KeyContext = std::unique_ptr<EVP_PKEY_CTX, decltype(&EVP_PKEY_CTX_free)>;
using DigestContext = std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)>;

constexpr std::size_t signature_size = 64;

Key load_private(int curve, std::string_view bytes) {
  Key key{EVP_PKEY_new_raw_private_key(curve, nullptr, in(bytes), bytes.size()), EVP_PKEY_free};
  check(key != nullptr);
  return key;
}

/// Null when the bytes are no key.
Key load_public(int curve, std::string_view bytes) {
  return {EVP_PKEY_new_raw_public_key(curve, nullptr, in(bytes), bytes.size()), EVP_PKEY_free};
}

std::string public_key_of(const Key& key) {
  std::size_t size = curve_key_size;
  std::string bytes(size, '\0');
  check(EVP_PKEY_get_raw_public_key(key.get(), out(bytes), &size));
  return bytes;
}

/// For a failure that input may cause. Left in the thread's error queue, it would be taken for a
/// failure of the next TLS call.
bool tolerate(bool succeeded) {
  if (!succeeded) ERR_clear_error();
  return succeeded;
}

int length_of(std::string_view bytes) { return static_cast<int>(bytes.size()); }

}  // namespace

std::string ed25519_public_key(std::string_view private_key) {
  return public_key_of(load_private(EVP_PKEY_ED25519, private_key));
}

std::string ed25519_sign(std::string_view private_key, std::string_view message) {
  const Key key = load_private(EVP_PKEY_ED25519, private_key);
  const DigestContext context{EVP_MD_CTX_new(), EVP_MD_CTX_free};
  std::size_t size = signature_size;
  std::string signature(size, '\0');
  check(EVP_DigestSignInit(context.get(), nullptr, nullptr, nullptr, key.get()));
  check(EVP_DigestSign(context.get(), out(signature), &size, in(message), message.size()));
  return signature;
}

bool ed25519_verify(std::string_view public_key, std::string_view message, std::string_view signature) {
  const Key key = load_public(EVP_PKEY_ED25519, public_key);
  const DigestContext context{EVP_MD_CTX_new(), EVP_MD_CTX_free};
  return tolerate(
      key && EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, key.get()) == 1 &&
      EVP_DigestVerify(context.get(), in(signature), signature.size(), in(message), message.size()) == 1);
}

std::string x25519_public_key(std::string_view private_key) {
  return public_key_of(load_private(EVP_PKEY_X25519, private_key));
}

std::optional<std::string> x25519_shared_secret(std::string_view private_key, std::string_view peer_key) {
  const Key own = load_private(EVP_PKEY_X25519, private_key);
  const Key peer = load_public(EVP_PKEY_X25519, peer_key);
  const KeyContext context{EVP_PKEY_CTX_new(own.get(), nullptr), EVP_PKEY_CTX_free};
  check(EVP_PKEY_derive_init(context.get()));
  std::size_t size = curve_key_size;
  std::string secret(size, '\0');
  // OpenSSL itself refuses a result of all zeros.
  const bool agreed = peer && EVP_PKEY_derive_set_peer(context.get(), peer.get()) == 1 &&
                      EVP_PKEY_derive(context.get(), out(secret), &size) == 1;
  if (!tolerate(agreed)) return std::nullopt;
  return secret;
}

std::string hkdf_sha256(std::string_view material, std::string_view salt, std::string_view info,
                        std::size_t length) {
  const KeyContext context{EVP_PKEY_CTX_new_id(EVP_PKEY_HKDF, nullptr), EVP_PKEY_CTX_free};
  check(EVP_PKEY_derive_init(context.get()));
  check(EVP_PKEY_CTX_set_hkdf_md(context.get(), EVP_sha256()));
  check(EVP_PKEY_CTX_set1_hkdf_key(context.get(), in(material), length_of(material)));
  if (!salt.empty()) check(EVP_PKEY_CTX_set1_hkdf_salt(context.get(), in(salt), length_of(salt)));
  if (!info.empty()) check(EVP_PKEY_CTX_add1_hkdf_info(context.get(), in(info), length_of(info)));
  std::string key(length, '\0');
  check(EVP_PKEY_derive(context.get(), out(key), &length));
  return key;
}

}  // namespace zelvik
