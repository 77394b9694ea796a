#include "base/crypto.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

#include "base/encoding.h"
#include "base/openssl.h"

namespace zelvik {
namespace {

using namespace openssl;

using Cipher = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

const EVP_MD* digest_of(HashKind kind) {
  if (kind == HashKind::sha256) return EVP_sha256();
  return kind == HashKind::sha512 ? EVP_sha512() : EVP_blake2b512();
}

Cipher start_cipher(bool sealing, std::string_view key, std::string_view nonce, std::string_view associated) {
  if (key.size() != aead_key_size || nonce.size() != aead_nonce_size) fail("wrong key or nonce size");
  Cipher cipher{EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free};
  check(EVP_CipherInit_ex(cipher.get(), EVP_chacha20_poly1305(), nullptr, in(key), in(nonce), sealing));
  int written = 0;
  if (!associated.empty()) {
    check(EVP_CipherUpdate(cipher.get(), nullptr, &written, in(associated),
                           static_cast<int>(associated.size())));
  }
  return cipher;
}

/// Runs the cipher over `input`, and says whether it finished (for opening: whether the tag matched).
bool run_cipher(const Cipher& cipher, std::string_view input, std::string& output) {
  int written = 0;
  if (!input.empty()) {
    check(EVP_CipherUpdate(cipher.get(), out(output), &written, in(input), static_cast<int>(input.size())));
  }
  return EVP_CipherFinal_ex(cipher.get(), out(output) + written, &written) == 1;
}

}  // namespace

std::string random_bytes(std::size_t count) {
  std::string bytes(count, '\0');
  check(RAND_bytes(out(bytes), static_cast<int>(count)));
  return bytes;
}

std::string unique_name(std::size_t blocks) { return to_hex(random_bytes(blocks * 8)); }

bool equals_in_constant_time(std::string_view a, std::string_view b) {
  return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

Hasher::Hasher(HashKind kind) : context_{EVP_MD_CTX_new(), EVP_MD_CTX_free} {
  check(EVP_DigestInit_ex(context_.get(), digest_of(kind), nullptr));
}

Hasher& Hasher::update(std::string_view bytes) {
  check(EVP_DigestUpdate(context_.get(), bytes.data(), bytes.size()));
  return *this;
}

std::string Hasher::finish() {
  std::string digest(EVP_MAX_MD_SIZE, '\0');
  unsigned size = 0;
  check(EVP_DigestFinal_ex(context_.get(), out(digest), &size));
  digest.resize(size);
  return digest;
}

std::string sha256(std::string_view bytes) { return Hasher{HashKind::sha256}.update(bytes).finish(); }

std::string hmac_sha256(std::string_view key, std::string_view message) {
  std::string mac(EVP_MAX_MD_SIZE, '\0');
  unsigned int size = 0;
  check(HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()), in(message), message.size(), out(mac),
             &size) != nullptr);
  mac.resize(size);
  return mac;
}

std::string aead_seal(std::string_view key, std::string_view nonce, std::string_view plain,
                      std::string_view associated) {
  const Cipher cipher = start_cipher(true, key, nonce, associated);
  std::string sealed(plain.size() + aead_tag_size, '\0');
  check(run_cipher(cipher, plain, sealed));
  check(EVP_CIPHER_CTX_ctrl(cipher.get(), EVP_CTRL_AEAD_GET_TAG, aead_tag_size, out(sealed) + plain.size()));
  return sealed;
}

std::optional<std::string> aead_open(std::string_view key, std::string_view nonce, std::string_view sealed,
                                     std::string_view associated) {
  if (sealed.size() < aead_tag_size) return std::nullopt;
  const Cipher cipher = start_cipher(false, key, nonce, associated);
  std::string plain(sealed.size() - aead_tag_size, '\0');
  std::string tag{sealed.substr(plain.size())};
  check(EVP_CIPHER_CTX_ctrl(cipher.get(), EVP_CTRL_AEAD_SET_TAG, aead_tag_size, out(tag)));
  if (!run_cipher(cipher, sealed.substr(0, plain.size()), plain)) return std::nullopt;
  return plain;
}

}  // namespace zelvik
