// The desktop's long-lived Ed25519 key: phones store its public half, and it signs every handshake.
#pragma once

#include <optional>
#include <string>

#include "base/path.h"

namespace zelvik::remote {

struct Identity {
  std::string private_key;
  std::string public_key;

  static Identity generate();
};

/// Nothing unless the bytes are a key file whose two halves belong together.
std::optional<Identity> parse_identity(std::string_view document);

/// Makes a new key and stores it where only the user can read it.
Identity generate_identity_key(const fs::path& path);

}  // namespace zelvik::remote
