// What remote control keeps between runs: remote.json and the identity key.
#pragma once

#include <mutex>

#include "base/guarded.h"
#include "base/record.h"
#include "base/trouble.h"
#include "desktop/remote/identity.h"

namespace zelvik::remote {

struct Phone {
  std::string id;
  std::string name;
  /// Its Ed25519 public key, exactly as the base64url text that it sent.
  std::string key;
  std::uint64_t paired_at = 0;
  std::uint64_t last_seen = 0;

  static constexpr auto record() {
    return Record{"Phone",
                  required("id", &Phone::id),
                  required("name", &Phone::name),
                  required("key", &Phone::key),
                  required("paired_at", &Phone::paired_at),
                  field("last_seen", &Phone::last_seen)};
  }
};

struct Stored {
  bool enabled = false;
  std::string desktop_id;
  std::string name;
  bool keep_awake = false;
  std::vector<Phone> phones;

  /// Null when the phone is not paired.
  Phone* find_phone(std::string_view id);
  void remove_phone(std::string_view id);

  static constexpr auto record() {
    return Record{"Stored",
                  field("enabled", &Stored::enabled),
                  field("desktop_id", &Stored::desktop_id),
                  field("name", &Stored::name),
                  field("keep_awake", &Stored::keep_awake),
                  field("phones", &Stored::phones)};
  }
};

/// remote.json. Memory leads and the file follows: a revoked phone is shut out even when the disk fails.
class StoredFile : public Guarded<Stored> {
 public:
  /// A missing file gives the defaults. So does an unreadable one, which is kept as remote.json.bad.
  explicit StoredFile(const fs::path& data_dir);

  /// Writes the state that is current when its turn comes.
  void save();
  /// For a change that may be lost without harm: a failure is only logged.
  void try_save();

 private:
  void set_aside_unreadable_file();

  const fs::path path_;
  std::mutex writer_;
  bool unreadable_ = false;
};

struct Persisted {
  explicit Persisted(const fs::path& data_dir) : stored{data_dir} {}

  StoredFile stored;
  Identity identity;
  /// Why there is no stored key. Remote control is then off for this run, whatever `stored` says.
  std::optional<Trouble> startup_error;
};

/// Never fails: what is missing or damaged is made anew.
std::unique_ptr<Persisted> load_remote(const fs::path& data_dir);

}  // namespace zelvik::remote
