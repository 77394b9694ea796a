// The user's settings, and the store that keeps them in step with settings.json.
#pragma once

#include <functional>

#include "base/guarded.h"
#include "base/record.h"
#include "product.h"

namespace zelvik {

inline constexpr std::uint16_t DEFAULT_MIXED_PORT = 17890;

enum class RoutingMode { rule, global };
constexpr auto enum_names(RoutingMode) { return std::array{"rule", "global"}; }

struct AssistantConfig {
  std::string base_url = product::model_api;
  /// Plain in memory, protected in the file, and never given to the front end.
  std::string api_key;
  std::string model = "gpt-6.1-sol";
  std::string cwd;
  std::vector<std::string> projects;
  /// The endpoint came with the account's profile.
  bool managed = false;
  /// The user declined that endpoint.
  bool opt_out = false;

  bool operator==(const AssistantConfig&) const = default;

  static constexpr auto record() {
    using R = AssistantConfig;
    return Record{"AssistantConfig",
                  field("base_url", &R::base_url),
                  field("api_key", &R::api_key),
                  field("model", &R::model),
                  field("cwd", &R::cwd),
                  field("projects", &R::projects),
                  field("managed", &R::managed),
                  field("opt_out", &R::opt_out)};
  }
};

struct AppRef {
  std::string id;
  std::string name;

  bool operator==(const AppRef&) const = default;

  static constexpr auto record() {
    return Record{"AppRef", required("id", &AppRef::id), required("name", &AppRef::name)};
  }
};

/// What the assistant may do on this computer.
struct ComputerConfig {
  bool enabled = true;
  bool full_tools = true;
  bool pointer = true;
  bool real_browser = true;
  std::vector<AppRef> allowed_apps;
  std::vector<AppRef> blocked_apps;
  bool confirm_destructive = false;

  bool operator==(const ComputerConfig&) const = default;

  static constexpr auto record() {
    using R = ComputerConfig;
    return Record{"ComputerConfig",
                  required("enabled", &R::enabled),
                  required("full_tools", &R::full_tools),
                  required("pointer", &R::pointer),
                  required("real_browser", &R::real_browser),
                  required("allowed_apps", &R::allowed_apps),
                  required("blocked_apps", &R::blocked_apps),
                  required("confirm_destructive", &R::confirm_destructive)};
  }
};

struct Settings {
  bool autostart = false;
  bool auto_connect = true;
  RoutingMode mode = RoutingMode::rule;
  std::uint16_t mixed_port = DEFAULT_MIXED_PORT;
  bool tun = false;
  AssistantConfig assistant;
  ComputerConfig computer;

  bool operator==(const Settings&) const = default;

  static constexpr auto record() {
    using R = Settings;
    return Record{"Settings",
                  field("autostart", &R::autostart),
                  field("auto_connect", &R::auto_connect),
                  field("mode", &R::mode),
                  field("mixed_port", &R::mixed_port),
                  field("tun", &R::tun),
                  field("assistant", &R::assistant),
                  field("computer", &R::computer)};
  }
};

template <class T>
struct LoadedRecord;

class SettingsStore {
 public:
  /// A missing or corrupt file gives the defaults; a corrupt one is set aside as settings.json.broken.
  explicit SettingsStore(fs::path path);

  Settings snapshot() const { return current_.get(); }
  /// The file was corrupt at start, so these are the defaults.
  bool was_reset() const { return was_reset_; }

  /// Reads, changes and writes as one step that no other writer can come between. When `change` or
  /// the write fails, the settings stay as they were.
  void update(const std::function<void(Settings&)>& change);

 private:
  SettingsStore(fs::path path, LoadedRecord<Settings> loaded);

  const fs::path path_;
  const bool was_reset_;
  std::mutex writer_;
  Guarded<Settings> current_;
};

}  // namespace zelvik
