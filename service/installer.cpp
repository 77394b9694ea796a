#include "service/installer.h"

#include <algorithm>
#include <iterator>

#include "base/error.h"
#include "platform/file_rights.h"
#include "platform/file_status.h"
#include "platform/files.h"
#include "platform/process.h"
#include "platform/system_service.h"

namespace zelvik::service {
namespace {

using enum fs::perms;

constexpr fs::perms program_permissions = owner_all | group_read | group_exec | others_read | others_exec;

platform::SystemService system_service(const Directory& dir) {
  return {service_name, "Zelvik Service", "Zelvik TUN helper (runs sing-box as SYSTEM)", dir.program()};
}

fs::path temporary_of(fs::path path) { return path.replace_extension("tmp"); }

bool is_file(const fs::path& path) {
  const auto status = platform::try_file_status(path);
  return status && status->kind == platform::FileKind::file;
}

void require_file(const fs::path& path) {
  if (!is_file(path)) fail("文件不存在：{}", path);
}

/// The target is always the old file or the whole new one. The copy is a new file, so it has the
/// directory's rights and none of its source's.
void copy_replacing(const fs::path& source, const fs::path& target) {
  if (is_file(target) && platform::canonical_path(source) == platform::canonical_path(target)) return;
  const fs::path temporary = temporary_of(target);
  with_context(fmt::format("复制 {} 失败", source), [&] {
    platform::remove_file(temporary);
    platform::copy_file(source, temporary);
    fs::permissions(temporary, program_permissions);
  });
  with_context(fmt::format("安装 {} 失败", target), [&] { platform::replace_file(temporary, target); });
}

void stop_everything(const Directory& dir) {
  platform::stop_service(system_service(dir));
  platform::terminate_processes_of(dir.core_program());  // One that a crashed service left behind.
}

void remove_own_files(const Directory& dir) {
  std::error_code ignored;
  fs::remove_all(dir.work(), ignored);
  std::vector<fs::path> files{dir.token(),       dir.config(),     dir.next_config(),  dir.core_log(),
                              dir.service_log(), dir.users_file(), dir.core_program(), dir.program()};
  std::ranges::copy(dir.core_libraries(), std::back_inserter(files));
  for (const fs::path& file : files) {
    platform::remove_file(temporary_of(file));
    // The desktop takes the token or the program as the sign of an installed service.
    const bool must_go = file == dir.token() || file == dir.program();
    if (!platform::remove_program_file(file) && must_go) fail("删不掉 {}", file);
  }
  fs::remove(dir.root, ignored);
}

}  // namespace

void install(const Directory& dir, const fs::path& core_program, const std::string& user) {
  if (!platform::is_user_id(user)) fail("不是用户编号：{}", user);
  require_file(core_program);
  const fs::path own_program = with_context("current_exe", platform::current_program);
  stop_everything(dir);

  with_context("创建服务目录失败", [&] {
    platform::create_folder(dir.root);
    platform::make_folder_read_only_for_users(dir.root);
    dir.create();
    dir.add_user(user);
    if (is_file(dir.core_log())) platform::restrict_file(dir.core_log(), dir.users());
    if (is_file(dir.config())) platform::restrict_file(dir.config(), {});
  });

  copy_replacing(own_program, dir.program());
  copy_replacing(core_program, dir.core_program());
  for (const fs::path& library : dir.core_libraries()) {
    const fs::path beside = core_program.parent_path() / library.filename();
    if (is_file(beside)) copy_replacing(beside, library);
  }

  platform::start_service(system_service(dir));
}

void uninstall(const Directory& dir) {
  stop_everything(dir);
  platform::unregister_service(system_service(dir));
  remove_own_files(dir);
}

}  // namespace zelvik::service
