/*
 * Keeps the settings in memory with a plain key and on disk with a protected one, converting at
 * load and at each write. Readers copy the current value, while writers take turns through update.
 */
#include "desktop/state/settings.h"

#include "desktop/state/stored_record.h"
#include "platform/secrets.h"

namespace zelvik {
namespace {

Settings unprotected(Settings settings) {
  settings.assistant.api_key = platform::unprotect_secret(settings.assistant.api_key);
  return settings;
}

// Takes a copy, so protecting the key here leaves the caller's settings plain.
void write_settings(const fs::path& path, Settings settings) {
  settings.assistant.api_key = platform::protect_secret(settings.assistant.api_key);
  store_record(path, settings);
}

}  // namespace

SettingsStore::SettingsStore(fs::path path)
    : SettingsStore{path, load_record_keeping_broken<Settings>(path)} {}

SettingsStore::SettingsStore(fs::path path, LoadedRecord<Settings> loaded)
    : path_{std::move(path)},
      was_reset_{loaded.broken},
      current_{unprotected(std::move(loaded.value).value_or(Settings{}))} {}

// The file is written first, so memory never holds what the disk does not.
void SettingsStore::update(const std::function<void(Settings&)>& change) {
  // Held from the snapshot to the final set; otherwise two writers could start from the same copy
  // and one change would be lost. A `change` that calls update on the same store would lock this
  // mutex twice.
  std::scoped_lock writing{writer_};
  Settings next = snapshot();
  change(next);
  try {
    write_settings(path_, next);
  } catch (const DiskFull& error) {
    // The log gets the whole chain of causes, while the caller gets a text for the user. Other
    // errors pass through unchanged.
    log::warn("settings not saved: {}", error.chain());
    throw DiskFull{"磁盘满了，设置没能保存。请清理出一些空间后再试", error};
  }
  current_.set(std::move(next));
}

}  // namespace zelvik
