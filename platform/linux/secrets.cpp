#include "platform/secrets.h"

#include "base/crypto.h"
#include "platform/environment.h"
#include "platform/files.h"
#include "product.h"

namespace zelvik::platform::detail {
namespace {

fs::path key_file() {
  return *user_folder(UserFolder::application_data) / product::identifier / "secret.key";
}

std::string load_or_create_key() {
  const fs::path path = key_file();
  if (!path_exists(path)) {
    // Linking never replaces, so of two that race, both end up with the first one's key.
    const fs::path fresh = fs::path{path}.replace_extension(unique_name(1));
    create_folder(path.parent_path());
    write_file(fresh, random_bytes(aead_key_size), Access::owner_only);
    std::error_code taken;
    fs::create_hard_link(fresh, path, taken);
    remove_file(fresh);
  }
  return read_file(path);
}

}  // namespace

std::string encrypt_for_user(std::string_view plain) {
  const std::string nonce = random_bytes(aead_nonce_size);
  return nonce + aead_seal(load_or_create_key(), nonce, plain);
}

std::optional<std::string> decrypt_for_user(std::string_view encrypted) {
  const auto key = try_read_file(key_file());
  if (!key || encrypted.size() < aead_nonce_size) return std::nullopt;
  return aead_open(*key, encrypted.substr(0, aead_nonce_size), encrypted.substr(aead_nonce_size));
}

}  // namespace zelvik::platform::detail
