/*
 * Reads, writes, copies and removes whole files. Atomic writing goes through write_file, which
 * flushes the temporary file before replace_file puts it under the final name, so a failed write
 * leaves the target untouched.
 */
#include "platform/files.h"

#include "base/crypto.h"
#include "base/error.h"

namespace zelvik::platform {

std::string read_file(const fs::path& path) {
  constexpr std::size_t growth = 64 * 1024;
  File file{path, File::Mode::read};
  // One byte more than the reported size: a file of 100 bytes fills 100 of 101, and the loop below
  // is skipped.
  std::string bytes(file.size() + 1, '\0');
  std::size_t filled = file.read(bytes);
  while (filled == bytes.size()) {  // The file is longer than it said.
    bytes.resize(filled + growth);
    filled += file.read(std::span{bytes}.subspan(filled));
  }
  bytes.resize(filled);
  return bytes;
}

std::optional<std::string> try_read_file(const fs::path& path) {
  std::optional<std::string> bytes;
  attempt([&] { bytes = read_file(path); });
  return bytes;
}

void write_file(const fs::path& path, std::string_view bytes, Access access) {
  // An existing file would keep its wider rights.
  if (access == Access::owner_only) remove_file(path);
  File file{path, access == Access::owner_only ? File::Mode::create_new : File::Mode::write, access};
  file.write(bytes);
  file.flush();
}

void write_atomic(const fs::path& path, std::string_view bytes, Access access) {
  // Files that differ just in their extension, such as a.json and a.txt, share the name a.tmp, so
  // their writers must take turns too.
  const fs::path temporary = fs::path{path}.replace_extension("tmp");
  with_context(fmt::format("write {}", temporary), [&] { write_file(temporary, bytes, access); });
  with_context(fmt::format("rename to {}", path), [&] { replace_file(temporary, path); });
}

fs::path unique_temporary_beside(const fs::path& path) {
  return fs::path{path}.replace_extension(unique_name(1) + ".tmp");
}

void copy_file(const fs::path& from, const fs::path& to) {
  constexpr std::size_t piece_size = 256 * 1024;
  File source{from, File::Mode::read};
  File target{to, File::Mode::write};
  std::string piece(piece_size, '\0');
  while (const std::size_t count = source.read(piece)) target.write({piece.data(), count});
  target.flush();
}

void create_folder(const fs::path& path) {
  std::error_code error;
  fs::create_directories(path, error);
  // Checked first, so that callers can tell a full disk from other failures.
  if (error == std::errc::no_space_on_device) throw DiskFull{error.message()};
  if (error) throw Error{error.message()};
}

bool path_exists(const fs::path& path) {
  std::error_code ignored;
  return fs::exists(path, ignored);
}

bool remove_file(const fs::path& path) {
  std::error_code error;
  // The return value is false for a missing file as well, so the error code decides.
  fs::remove(path, error);
  return !error;
}

}  // namespace zelvik::platform
