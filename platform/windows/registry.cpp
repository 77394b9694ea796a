#include "platform/windows/registry.h"

#include "platform/windows/win32.h"

namespace zelvik::platform {
namespace {

void check_status(LSTATUS status) {
  if (status != ERROR_SUCCESS) fail_with_last_error(status);
}

bool read(const UserRegistryValue& value, DWORD type, void* data, DWORD& size) {
  return ::RegGetValueW(HKEY_CURRENT_USER, value.key, value.name, type, nullptr, data, &size) ==
         ERROR_SUCCESS;
}

}  // namespace

std::optional<std::string> UserRegistryValue::text() const {
  DWORD size = 0;
  if (!read(*this, RRF_RT_REG_SZ, nullptr, size)) return std::nullopt;
  std::wstring wide(size / sizeof(wchar_t), L'\0');
  if (!read(*this, RRF_RT_REG_SZ, wide.data(), size)) return std::nullopt;
  return narrow(wide.c_str());
}

std::optional<std::uint32_t> UserRegistryValue::number() const {
  std::uint32_t number = 0;
  DWORD size = sizeof number;
  if (!read(*this, RRF_RT_REG_DWORD, &number, size)) return std::nullopt;
  return number;
}

void UserRegistryValue::set_text(std::string_view text) const {
  const std::wstring wide = widen(text);
  const auto size = static_cast<DWORD>((wide.size() + 1) * sizeof(wchar_t));
  check_status(::RegSetKeyValueW(HKEY_CURRENT_USER, key, name, REG_SZ, wide.c_str(), size));
}

void UserRegistryValue::set_number(std::uint32_t number) const {
  check_status(::RegSetKeyValueW(HKEY_CURRENT_USER, key, name, REG_DWORD, &number, sizeof number));
}

void UserRegistryValue::remove() const {
  const LSTATUS status = ::RegDeleteKeyValueW(HKEY_CURRENT_USER, key, name);
  if (status != ERROR_FILE_NOT_FOUND) check_status(status);
}

}  // namespace zelvik::platform
