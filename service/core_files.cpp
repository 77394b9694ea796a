#include "service/core_files.h"

#include <algorithm>

#include "base/encoding.h"
#include "base/text.h"
#include "platform/files.h"
#include "platform/process.h"
#include "service/path_rule.h"

namespace zelvik::service {
namespace {

constexpr std::size_t max_rule_set_name_size = 72;
constexpr std::size_t quoted_error_lines = 4;
/// Below the desktop's limit for an exchange, so that it hears why.
constexpr Duration core_command_limit = 25s;

bool is_rule_set_name(std::string_view name) {
  const auto allowed = [](char c) { return is_ascii_alnum(c) || contains("!-.@_", {&c, 1}); };
  return name.size() <= max_rule_set_name_size && name.ends_with(".srs") && !name.starts_with('.') &&
         !contains(name, "..") && std::ranges::all_of(name, allowed);
}

void write_rule_set(const fs::path& folder, const ipc::RuleSetFile& file) {
  if (!is_rule_set_name(file.name)) fail("非法的规则集文件名：{}", file.name);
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

std::vector<std::string_view> nonempty_lines(std::string_view text) {
  auto lines = split_lines(text);
  std::erase_if(lines, [](std::string_view line) { return trim(line).empty(); });
  return lines;
}

void check_config(const Directory& dir) {
  const platform::Command check{
      dir.core_program(),
      {"check", "--disable-color", "-c", to_utf8(dir.config()), "-D", to_utf8(dir.work())}};
  const auto result =
      with_context("无法运行 sing-box", [&] { return platform::run_command(check, core_command_limit); });
  if (result.exit_code == 0) return;

  const std::string errors = to_utf8_lossy(result.errors);
  const auto lines = nonempty_lines(errors);
  fail("配置校验失败：{}", join(std::span{lines}.last(std::min(lines.size(), quoted_error_lines)), "\n"));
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
    output =
        to_utf8_lossy(platform::run_command({dir.core_program(), {"version"}}, core_command_limit).output);
  });
  const auto words = split_words(split(output, '\n').front());  // "sing-box version 1.13.2"
  return words.size() >= 3 ? std::optional<std::string>{words[2]} : std::nullopt;
}

}  // namespace zelvik::service
