#include "desktop/state/settings.h"

#include "desktop/state/stored_record.h"
#include "platform/secrets.h"

namespace zelvik {
namespace {

Settings load_settings(const fs::path& path) {
  Settings settings = load_record<Settings>(path).value_or(Settings{});
  settings.assistant.api_key = platform::unprotect_secret(settings.assistant.api_key);
  return settings;
}

void write_settings(const fs::path& path, Settings settings) {
  settings.assistant.api_key = platform::protect_secret(settings.assistant.api_key);
  store_record(path, settings);
}

}  // namespace

SettingsStore::SettingsStore(fs::path path) : path_{std::move(path)}, current_{load_settings(path_)} {}

// The file is written first, so memory never holds what the disk does not.
void SettingsStore::update(const std::function<void(Settings&)>& change) {
  std::scoped_lock writing{writer_};
  Settings next = snapshot();
  change(next);
  write_settings(path_, next);
  current_.set(std::move(next));
}

}  // namespace zelvik
