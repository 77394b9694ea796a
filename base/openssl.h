// What the files that call OpenSSL share.
#pragma once

#include <string>
#include <string_view>

#include "base/error.h"

namespace zelvik::openssl {

inline const unsigned char* in(std::string_view bytes) {
  return reinterpret_cast<const unsigned char*>(bytes.data());
}

inline unsigned char* out(std::string& bytes) { return reinterpret_cast<unsigned char*>(bytes.data()); }

inline void check(int result) {
  if (result != 1) fail("the cryptography library failed");
}

}  // namespace zelvik::openssl
