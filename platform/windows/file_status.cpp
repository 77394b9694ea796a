#include "platform/file_status.h"

#include "platform/files.h"
#include "platform/windows/win32.h"

namespace zelvik::platform {
namespace {

constexpr std::wstring_view verbatim_prefix = LR"(\\?\)";
constexpr std::wstring_view verbatim_share_prefix = LR"(\\?\UNC\)";

std::uint64_t joined(DWORD high, DWORD low) { return static_cast<std::uint64_t>(high) << 32 | low; }

/// A file time counts tenths of a microsecond since 1601.
std::uint64_t unix_millis(const FILETIME& time) {
  constexpr std::uint64_t ticks_before_1970 = 116'444'736'000'000'000;
  constexpr std::uint64_t ticks_per_millisecond = 10'000;
  const std::uint64_t ticks = joined(time.dwHighDateTime, time.dwLowDateTime);
  return ticks < ticks_before_1970 ? 0 : (ticks - ticks_before_1970) / ticks_per_millisecond;
}

/// A listing's entry and a handle's information name these members alike.
FileStatus describe(const auto& information) {
  return {.kind = information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY ? FileKind::folder : FileKind::file,
          .size = joined(information.nFileSizeHigh, information.nFileSizeLow),
          .modified_ms = unix_millis(information.ftLastWriteTime)};
}

/// Other reparse points, such as the files of a cloud drive, are ordinary files and folders.
bool is_link(const WIN32_FIND_DATAW& entry) {
  return (entry.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) &&
         IsReparseTagNameSurrogate(entry.dwReserved0);
}

/// Opens with no right to the content, which also works for a folder and for a file in use.
Handle open_to_examine(const fs::path& path) {
  constexpr DWORD sharing = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
  constexpr DWORD flags = FILE_FLAG_BACKUP_SEMANTICS | SECURITY_SQOS_PRESENT | SECURITY_IDENTIFICATION;
  return checked_handle(::CreateFileW(system_name(path), 0, sharing, nullptr, OPEN_EXISTING, flags, nullptr));
}

/// The prefix is kept only where the path is too long to work without it.
std::wstring without_verbatim_prefix(const std::wstring& path) {
  std::wstring plain = path;
  if (path.starts_with(verbatim_share_prefix)) {
    plain = LR"(\\)" + path.substr(verbatim_share_prefix.size());
  } else if (path.starts_with(verbatim_prefix) && path.find(LR"(:\)") == verbatim_prefix.size() + 1) {
    plain = path.substr(verbatim_prefix.size());
  }
  return plain.size() < MAX_PATH ? plain : path;
}

}  // namespace

FileStatus file_status(const fs::path& path) {
  const Handle file = open_to_examine(path);
  if (::GetFileType(file.get()) != FILE_TYPE_DISK) return {.kind = FileKind::special};
  BY_HANDLE_FILE_INFORMATION information;
  checked(::GetFileInformationByHandle(file.get(), &information));
  return describe(information);
}

void list_folder(const fs::path& folder, const std::function<bool(FolderEntry)>& visit) {
  WIN32_FIND_DATAW entry;
  const HANDLE first = ::FindFirstFileExW((folder / "*").c_str(), FindExInfoBasic, &entry,
                                          FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH);
  if (first == INVALID_HANDLE_VALUE) {
    if (::GetLastError() == ERROR_FILE_NOT_FOUND) return;  // An empty drive has not even a ".".
    fail_with_last_error();
  }
  const Owned<HANDLE, ::FindClose> listing{first};
  do {
    const fs::path name = entry.cFileName;
    if (name == "." || name == "..") continue;
    FileStatus status = describe(entry);
    if (is_link(entry)) status.kind = FileKind::link;
    if (!visit({name, status})) return;
  } while (::FindNextFileW(listing.get(), &entry));
}

fs::path canonical_path(const fs::path& path) {
  const Handle file = open_to_examine(path);
  std::wstring name(max_text_length, L'\0');
  name.resize(
      checked(::GetFinalPathNameByHandleW(file.get(), name.data(), max_text_length, VOLUME_NAME_DOS)));
  return without_verbatim_prefix(name);
}

// Windows gives each user a temporary folder that others cannot enter, and a new folder inherits that.
void create_private_folder(const fs::path& path) { create_folder(path); }

}  // namespace zelvik::platform
