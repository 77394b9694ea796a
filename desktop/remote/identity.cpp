/*
 * Makes an Ed25519 identity, writes it as a key document and reads such a document back. The
 * public half is derived from the private one in both directions, so an Identity made here has
 * matching halves.
 */
#include "desktop/remote/identity.h"

#include "base/crypto.h"
#include "base/curve25519.h"
#include "base/error.h"
#include "platform/files.h"

namespace zelvik::remote {
namespace {

using namespace std::string_view_literals;

// PKCS#8 version 2 (RFC 5958), which OpenSSL 3.0 cannot read. For Ed25519 it has this one layout.
constexpr auto before_private_key = "\x30\x51\x02\x01\x01\x30\x05\x06\x03\x2B\x65\x70\x04\x22\x04\x20"sv;
constexpr auto before_public_key = "\x81\x21\x00"sv;

Identity identity_of(std::string_view private_key) {
  return {std::string{private_key}, ed25519_public_key(private_key)};
}

std::string document_of(const Identity& key) {
  return fmt::format("{}{}{}{}", before_private_key, key.private_key, before_public_key, key.public_key);
}

}  // namespace

Identity Identity::generate() { return identity_of(random_bytes(curve_key_size)); }

std::optional<Identity> parse_identity(std::string_view document) {
  // Ensures that a whole private key can be cut out below.
  if (document.size() < before_private_key.size() + curve_key_size) return std::nullopt;
  Identity identity = identity_of(document.substr(before_private_key.size(), curve_key_size));
  // Rebuilding the document checks the fixed bytes, the stored public key and the total length in
  // one comparison; a single trailing byte is enough to refuse it.
  if (document_of(identity) != document) return std::nullopt;
  return identity;
}

Identity generate_identity_key(const fs::path& path) {
  Identity identity = with_context("生成身份钥匙失败", Identity::generate);
  with_context("写身份钥匙",
               [&] { platform::write_atomic(path, document_of(identity), platform::Access::owner_only); });
  return identity;
}

}  // namespace zelvik::remote
