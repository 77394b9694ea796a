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

/// What was found in a record's file at start.
template <class T>
struct LoadedRecord {
  std::optional<T> value;
  /// The file could not be read as the record. It now lies beside, as "<name>.broken".
  bool broken = false;
};

/// As load_record, but a corrupt file is set aside (over an older one), so that the next write does
/// not destroy what may still be mended by hand.
template <class T>
LoadedRecord<T> load_record_keeping_broken(const fs::path& path) {
  const auto text = platform::try_read_file(path);
  if (!text) return {};
  try {
    return {parse_record<T>(*text)};
  } catch (const Error& error) {
    fs::path aside = path;
    aside += ".broken";
    log::warn("{} is corrupt ({}); set aside as {}", path, error.what(), aside);
    if (!attempt([&] { platform::replace_file(path, aside); })) log::warn("could not set {} aside", path);
    return {std::nullopt, true};
  }
}

template <class T>
void store_record(const fs::path& path, const T& value,
                  platform::Access access = platform::Access::inherited) {
  platform::write_atomic(path, pretty(encode(value)), access);
}

}  // namespace zelvik
