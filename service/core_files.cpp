#include "service/core_files.h"

#include "base/encoding.h"
#include "ipc/core_program.h"
#include "platform/files.h"
#include "platform/process.h"
#include "service/path_rule.h"

namespace zelvik::service {
namespace {

/// Below the desktop's limit for an exchange, so that it hears why.
constexpr Duration core_command_limit = 25s;

void write_rule_set(const fs::path& folder, const ipc::RuleSetFile& file) {
  if (!ipc::is_rule_set_name(file.name)) fail("非法的规则集文件名：{}", file.name);
  const std::string bytes = with_context(fmt::format("规则集 {} 不是合法的 base64", file.name),
                                         [&] { return base64_decode(file.data_b64); });
  if (bytes.empty()) fail("规则集 {} 是空的", file.name);
  with_context("写入规则集 " + file.name, [&] { platform::write_file(folder / file.name, bytes); });
}

void replace_rule_sets(const fs::path& folder, const std::vector<ipc::RuleSetFile>& files) {
  with_context("clear rulesets dir", [&] { fs::remove_all(folder); });
  if (!files.empty()) with_context("create rulesets dir", [&] { platform::create_folder(folder); });
  for (const ipc::RuleSetFile& file : files) write_rule_set(folder, file);
}

void check_config(const Directory& dir) {
  const platform::Command check{
      dir.core_program(),
      {"check", "--disable-color", "-c", to_utf8(dir.config()), "-D", to_utf8(dir.work())}};
  const auto result =
      with_context("无法运行 sing-box", [&] { return platform::run_command(check, core_command_limit); });
  if (result.exit_code != 0) fail("配置校验失败：{}", ipc::last_words(result.errors));
}

}  // namespace

void prepare_core_files(const Directory& dir, Json config, const std::vector<ipc::RuleSetFile>& rulesets) {
  remove_log_output(config);
  reject_absolute_paths(config);
  replace_rule_sets(dir.rule_sets(), rulesets);
  with_context("write config", [&] { create_restricted(dir.config(), {}).write(pretty(config)); });
  check_config(dir);
}

std::optional<std::string> singbox_version(const Directory& dir) {
  std::string output;
  attempt([&] {
    output = platform::run_command({dir.core_program(), {"version"}}, core_command_limit).output;
  });
  return ipc::core_version_in(output);
}

}  // namespace zelvik::service
