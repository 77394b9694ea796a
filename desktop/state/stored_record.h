// Records as files in the data directory.
#pragma once

#include "base/log.h"
#include "base/record.h"
#include "platform/files.h"

namespace zelvik {

/// Nothing when the file is missing, unreadable or corrupt; only the last is logged. The file is
/// left as it is.
template <class T>
std::optional<T> load_record(const fs::path& path) {
  const auto text = platform::try_read_file(path);
  if (!text) return std::nullopt;
  try {
    return parse_record<T>(*text);
  } catch (const Error& error) {
    log::warn("ignoring corrupt {}: {}", path, error.what());
    return std::nullopt;
  }
}

template <class T>
void store_record(const fs::path& path, const T& value,
                  platform::Access access = platform::Access::inherited) {
  platform::write_atomic(path, pretty(encode(value)), access);
}

}  // namespace zelvik
