#include "platform/secrets.h"

#include "platform/windows/win32.h"

#include <wincrypt.h>

namespace zelvik::platform::detail {
namespace {

DATA_BLOB blob_of(std::string_view bytes) {
  return {static_cast<DWORD>(bytes.size()), reinterpret_cast<BYTE*>(const_cast<char*>(bytes.data()))};
}

std::string take_bytes(const DATA_BLOB& blob) {
  const Owned<BYTE*, ::LocalFree> memory{blob.pbData};
  return {memory.get(), memory.get() + blob.cbData};
}

}  // namespace

std::string encrypt_for_user(std::string_view plain) {
  DATA_BLOB input = blob_of(plain);
  DATA_BLOB output{};
  checked(::CryptProtectData(&input, nullptr, nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &output));
  return take_bytes(output);
}

std::optional<std::string> decrypt_for_user(std::string_view encrypted) {
  DATA_BLOB input = blob_of(encrypted);
  DATA_BLOB output{};
  if (!::CryptUnprotectData(&input, nullptr, nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &output)) {
    return std::nullopt;
  }
  return take_bytes(output);
}

}  // namespace zelvik::platform::detail
