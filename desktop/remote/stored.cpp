/*
 * Loads, repairs and saves what remote control keeps between runs: the settings and paired phones
 * in remote.json, and the desktop's identity key in a file of its own. load_remote reads the
 * settings, fills in a missing id or name, loads or generates the key, and saves only if something
 * changed and the key is usable. Unreadable settings give way to the defaults, while a key file
 * that cannot be read switches remote control off for this run.
 */
#include "desktop/remote/stored.h"

#include <algorithm>

#include "base/crypto.h"
#include "base/log.h"
#include "base/text.h"
#include "desktop/remote/names.h"
#include "platform/files.h"

namespace zelvik::remote {
namespace {

fs::path with_suffix(fs::path path, const char* suffix) { return path += suffix; }

/// A file that the system will not tell about is not missing, and must not be replaced.
bool is_missing(const fs::path& path) {
  std::error_code ignored;
  return fs::status(path, ignored).type() == fs::file_type::not_found;
}

std::string read_key_file(const fs::path& path) {
  try {
    return platform::read_file(path);
  } catch (const std::exception& error) {
    throw Error{"这台电脑上存放手机远程钥匙的文件读不出来",
                Error{fmt::format("{}: {}", to_utf8(path), chain_of(error))}};
  }
}

struct LoadedIdentity {
  Identity identity;
  bool replaced = false;
};

LoadedIdentity load_identity(const fs::path& path) {
  if (is_missing(path)) return {generate_identity_key(path)};
  // A file that can be read but not parsed gives way to a new key. One that cannot be read throws
  // out of here instead, so a key that may be intact stays in place.
  if (auto identity = parse_identity(read_key_file(path))) return {std::move(*identity)};
  log::warn("remote: 身份钥匙文件坏了，重新生成");
  attempt([&] { platform::replace_file(path, with_suffix(path, ".bad")); });
  return {generate_identity_key(path), true};
}

/// The phones know the desktop by a key that is gone. Says whether there were any.
bool forget_phones(Stored& stored) {
  if (stored.phones.empty()) return false;
  log::warn("remote: 身份钥匙重新生成了，清掉 {} 台配过的手机", stored.phones.size());
  stored.phones.clear();
  return true;
}

/// Says whether anything had to be filled in.
bool fill_in_id_and_name(Stored& stored) {
  const bool needs_id = !is_phone_id(stored.desktop_id);
  const bool needs_name = trim(stored.name).empty();
  if (needs_id) stored.desktop_id = unique_name(2);
  if (needs_name) stored.name = default_desktop_name();
  return needs_id || needs_name;
}

}  // namespace

Phone* Stored::find_phone(std::string_view id) {
  const auto found = std::ranges::find(phones, id, &Phone::id);
  return found == phones.end() ? nullptr : &*found;
}

void Stored::remove_phone(std::string_view id) {
  std::erase_if(phones, [&](const Phone& phone) { return phone.id == id; });
}

StoredFile::StoredFile(const fs::path& data_dir) : path_{data_dir / "remote.json"} {
  if (is_missing(path_)) return;
  try {
    set(parse_record<Stored>(platform::read_file(path_)));
  } catch (const std::exception& error) {
    log::warn("remote: 读不了 remote.json，留作 remote.json.bad：{}", chain_of(error));
    unreadable_ = true;
  }
}

void StoredFile::set_aside_unreadable_file() {
  // Moved only at the first save, so until then the file stays where it was. A move that throws
  // leaves the flag set, and the next save tries again.
  if (unreadable_ && !is_missing(path_)) platform::replace_file(path_, with_suffix(path_, ".bad"));
  unreadable_ = false;
}

void StoredFile::save() {
  // Writers share one temporary file. As the state is copied inside this lock, the last to write
  // also writes the newest.
  std::scoped_lock writing{writer_};
  set_aside_unreadable_file();
  const fs::path temporary = with_suffix(path_, ".tmp");
  platform::write_file(temporary, pretty(encode(get())));
  // remote.json is replaced only once the temporary file has been written, so a failed write
  // leaves the old one.
  platform::replace_file(temporary, path_);
}

void StoredFile::try_save() {
  try {
    save();
  } catch (const std::exception& error) {
    log::warn("remote: 写不了 remote.json：{}", chain_of(error));
  }
}

std::unique_ptr<Persisted> load_remote(const fs::path& data_dir) {
  auto persisted = std::make_unique<Persisted>(data_dir);
  auto& [stored, identity, startup_error] = *persisted;
  bool changed = stored.with(fill_in_id_and_name);
  try {
    const LoadedIdentity loaded = load_identity(data_dir / "remote-identity.pk8");
    identity = loaded.identity;
    // |= evaluates its right side even when `changed` is already true; with || the phones would
    // then stay.
    if (loaded.replaced) changed |= stored.with(forget_phones);
  } catch (const std::exception& error) {
    startup_error = trouble_of(error);
    log::warn("remote: {}；手机远程停用", startup_error->whole());
    // Gives `identity` a key for this run, though remote control stays off: enabled() is false
    // while startup_error is set.
    identity = Identity::generate();
  }
  if (changed && !startup_error) stored.try_save();
  return persisted;
}

}  // namespace zelvik::remote
