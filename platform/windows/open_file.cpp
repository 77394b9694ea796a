#include "platform/open_file.h"

#include <thread>

#include "base/clock.h"
#include "platform/file_rights.h"
#include "platform/files.h"
#include "platform/windows/security.h"

namespace zelvik::platform {
namespace {

constexpr int replace_tries = 25;
constexpr Duration replace_pause = 20ms;

struct OpenFlags {
  DWORD rights;
  DWORD disposition;
};

OpenFlags open_flags(File::Mode mode) {
  switch (mode) {
    case File::Mode::read: break;
    case File::Mode::write: return {GENERIC_WRITE, CREATE_ALWAYS};
    case File::Mode::append: return {FILE_GENERIC_WRITE & ~FILE_WRITE_DATA, OPEN_ALWAYS};
    case File::Mode::create_new: return {GENERIC_WRITE, CREATE_NEW};
  }
  return {GENERIC_READ, OPEN_EXISTING};
}

/// Full access for this user and the system, and nothing inherited from the folder.
SecurityDescriptor owner_only_descriptor() {
  return parse_security_descriptor(fmt::format("D:P(A;;FA;;;{})(A;;FA;;;SY)", current_user_id()));
}

HANDLE native(std::intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }

bool in_use(DWORD error) { return error == ERROR_ACCESS_DENIED || error == ERROR_SHARING_VIOLATION; }

}  // namespace

File::File(const fs::path& path, Mode mode, Access access) {
  const SecurityDescriptor descriptor = access == Access::owner_only ? owner_only_descriptor() : nullptr;
  SECURITY_ATTRIBUTES security{sizeof security, descriptor.get()};
  const auto [rights, disposition] = open_flags(mode);
  // Should the path name a pipe, its server must not get to act as this user.
  constexpr DWORD flags = FILE_ATTRIBUTE_NORMAL | SECURITY_SQOS_PRESENT | SECURITY_IDENTIFICATION;
  constexpr DWORD sharing = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
  Handle file = checked_handle(
      ::CreateFileW(system_name(path), rights, sharing, &security, disposition, flags, nullptr));
  if (::GetFileType(file.get()) != FILE_TYPE_DISK) fail_with_last_error(ERROR_INVALID_PARAMETER);
  handle_ = reinterpret_cast<std::intptr_t>(file.release());
}

File::~File() {
  if (handle_ != closed) ::CloseHandle(native(handle_));
}

std::size_t File::read(std::span<char> buffer) {
  std::size_t filled = 0;
  while (filled < buffer.size()) {
    DWORD count = 0;
    checked(::ReadFile(native(handle_), buffer.data() + filled, transfer_size(buffer.size() - filled), &count,
                       nullptr));
    if (count == 0) break;
    filled += count;
  }
  return filled;
}

void File::write(std::string_view bytes) { write_all(native(handle_), bytes); }

void File::seek(std::uint64_t offset) {
  checked(
      ::SetFilePointerEx(native(handle_), {.QuadPart = static_cast<LONGLONG>(offset)}, nullptr, FILE_BEGIN));
}

std::uint64_t File::size() const {
  LARGE_INTEGER size;
  checked(::GetFileSizeEx(native(handle_), &size));
  return size.QuadPart;
}

void File::flush() { checked(::FlushFileBuffers(native(handle_))); }

bool names_full_disk(std::string_view message) {
  return message.find(fmt::format("(os error {})", ERROR_DISK_FULL)) != message.npos ||
         message.find(fmt::format("(os error {})", ERROR_HANDLE_DISK_FULL)) != message.npos;
}

// Windows will not replace a file that is open, and virus scanners open every new file for a moment.
void replace_file(const fs::path& from, const fs::path& to) {
  for (int tries = 1;
       !::MoveFileExW(system_name(from), system_name(to), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
       ++tries) {
    const DWORD error = ::GetLastError();
    if (!in_use(error) || tries == replace_tries) fail_with_last_error(error);
    std::this_thread::sleep_for(replace_pause);
  }
}

// The system's own replacement carries the old file's creation time, rights, streams, attributes,
// short name and object id over to the new content.
void replace_content(const fs::path& replacement, const fs::path& target) {
  for (int tries = 1;
       !::ReplaceFileW(system_name(target), system_name(replacement), nullptr, 0, nullptr, nullptr);
       ++tries) {
    const DWORD error = ::GetLastError();
    // Without a backup name, these mean that the old file is gone and only the rename is left to do.
    const bool half_done =
        error == ERROR_UNABLE_TO_MOVE_REPLACEMENT || error == ERROR_UNABLE_TO_MOVE_REPLACEMENT_2;
    if (half_done && ::GetFileAttributesW(system_name(target)) == INVALID_FILE_ATTRIBUTES) {
      return replace_file(replacement, target);
    }
    const bool busy = in_use(error) || error == ERROR_UNABLE_TO_REMOVE_REPLACED;
    if (!busy || tries == replace_tries) fail_with_last_error(error);
    std::this_thread::sleep_for(replace_pause);
  }
}

}  // namespace zelvik::platform
