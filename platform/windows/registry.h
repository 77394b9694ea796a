// Values under HKEY_CURRENT_USER. Unlike the `reg` tool, these calls still work while Windows shuts down.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace zelvik::platform {

struct UserRegistryValue {
  /// Below HKEY_CURRENT_USER. Writing creates it.
  const wchar_t* key;
  const wchar_t* name;

  /// Nothing when the value is missing or of another type.
  std::optional<std::string> text() const;
  std::optional<std::uint32_t> number() const;

  void set_text(std::string_view text) const;
  void set_number(std::uint32_t number) const;
  /// Succeeds when there is none.
  void remove() const;
};

}  // namespace zelvik::platform
