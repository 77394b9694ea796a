/*
 * Brings a config and its rule sets into use in two steps. stage_core_files adapts and checks them
 * in memory, writes them to the staging paths and has the core itself check the result;
 * use_staged_core_files then moves them over the live ones. The two steps share nothing but the
 * files on disk, so the second relies on the first having finished without throwing.
 */
#include "service/core_files.h"

#include "base/encoding.h"
#include "base/log.h"
#include "base/scope_exit.h"
#include "base/text.h"
#include "ipc/allowed_config.h"
#include "ipc/core_fit.h"
#include "ipc/core_program.h"
#include "platform/files.h"
#include "platform/process.h"

namespace zelvik::service {
namespace {

/// Below the desktop's limit for an exchange, so that it hears why.
constexpr Duration core_command_limit = 25s;

struct RuleSet {
  std::string name;
  std::string bytes;
};

/// A key as the core compares it: without regard to case, by which the long s is an "s" too.
std::string fold(std::string_view key) { return replace_all(to_lower(key), "ſ", "s"); }

std::vector<RuleSet> decode_rule_sets(const std::vector<ipc::RuleSetFile>& files) {
  std::vector<RuleSet> rule_sets;
  for (const ipc::RuleSetFile& file : files) {
    // The name becomes part of a path in write_staged_files, so it is checked before anything else
    // is done with the file.
    if (!ipc::is_rule_set_name(file.name)) fail("非法的规则集文件名：{}", file.name);
    std::string bytes = with_context(fmt::format("规则集 {} 不是合法的 base64", file.name),
                                     [&] { return base64_decode(file.data_b64); });
    if (bytes.empty()) fail("规则集 {} 是空的", file.name);
    rule_sets.push_back({file.name, std::move(bytes)});
  }
  return rule_sets;
}

void clear_staged_files(const Directory& dir) {
  with_context("clear staged files", [&] {
    fs::remove_all(dir.next_work());
    platform::remove_file(dir.next_config());
  });
}

void write_staged_files(const Directory& dir, const Json& config, const std::vector<RuleSet>& rule_sets) {
  with_context("create staging dir", [&] { platform::create_folder(dir.next_work()); });
  // No folder is made when there are no rule sets; use_staged_core_files takes its absence to mean
  // that there is nothing to move.
  if (!rule_sets.empty())
    with_context("create rulesets dir", [&] { platform::create_folder(dir.next_rule_sets()); });
  for (const RuleSet& rule_set : rule_sets) {
    with_context("写入规则集 " + rule_set.name,
                 [&] { platform::write_file(dir.next_rule_sets() / rule_set.name, rule_set.bytes); });
  }
  with_context("write config", [&] { create_restricted(dir.next_config(), {}).write(pretty(config)); });
}

void check_staged_config(const Directory& dir, const std::optional<std::string>& core_version) {
  // -D makes the staging folder the core's working folder, so relative paths in the config are
  // resolved there and not among the live files.
  const platform::Command check{
      dir.core_program(),
      {"check", "--disable-color", "-c", to_utf8(dir.next_config()), "-D", to_utf8(dir.next_work())}};
  const auto result =
      with_context("无法运行 sing-box", [&] { return platform::run_command(check, core_command_limit); });
  if (result.exit_code == 0) return;
  const std::string refusal =
      fmt::format("配置校验失败（{}）：{}", ipc::core_named(core_version), ipc::last_words(result.errors));
  log::warn("{}", refusal);
  fail("{}", refusal);
}

}  // namespace

// Walks the keys instead of looking up "log", as several spellings can stand side by side. {"LOG":
// {"Output": "a.txt", "level": "info"}} becomes {"LOG": {"level": "info"}}; a config that is not
// an object stays as it is.
void remove_log_output(Json& config) {
  if (!config.is_object()) return;
  for (auto& [key, section] : config.get_ref<Json::object_t&>()) {
    if (fold(key) != "log" || !section.is_object()) continue;
    std::erase_if(section.get_ref<Json::object_t&>(),
                  [](const auto& entry) { return fold(entry.first) == "output"; });
  }
}

void stage_core_files(const Directory& dir, Json config, const std::vector<ipc::RuleSetFile>& rulesets) {
  remove_log_output(config);
  // The core beside us reads them, whatever the desktop thought it was.
  const std::optional<std::string> core_version = singbox_version(dir);
  for (const std::string& note : ipc::fit_to_core(config, core_version)) log::warn("profile: {}", note);
  // Comes after fit_to_core, which may change the config, so that what is checked is what gets
  // written.
  ipc::check_allowed_config(config, ipc::rule_sets_in_work);
  const std::vector<RuleSet> rule_sets = decode_rule_sets(rulesets);
  std::vector<ipc::RuleSetBytes> files;
  for (const RuleSet& rule_set : rule_sets) files.push_back({rule_set.name, rule_set.bytes});
  ipc::check_rule_set_files(config, files, ipc::rule_sets_in_work, core_version);

  clear_staged_files(dir);
  // Set up before the first write, so that a failure from here on, even halfway through the files
  // or in the core's own check, clears what was staged. The dismiss at the end leaves the files
  // for use_staged_core_files.
  ScopeExit refused{[&] { attempt([&] { clear_staged_files(dir); }); }};
  write_staged_files(dir, config, rule_sets);
  check_staged_config(dir, core_version);
  refused.dismiss();
}

void use_staged_core_files(const Directory& dir) {
  // Removed even when no new rule sets are staged, or the old ones would stay; the rename below
  // also needs the name to be free.
  with_context("clear rulesets dir", [&] { fs::remove_all(dir.rule_sets()); });
  if (platform::path_exists(dir.next_rule_sets())) {
    with_context("move rulesets dir", [&] { fs::rename(dir.next_rule_sets(), dir.rule_sets()); });
  }
  with_context("write config", [&] { platform::replace_file(dir.next_config(), dir.config()); });
  attempt([&] { clear_staged_files(dir); });  // What is left is cleared before the next start.
}

std::optional<std::string> singbox_version(const Directory& dir) {
  std::string output;
  // A core that cannot be run is no error here: the output stays empty, and core_version_in gets
  // it like any other.
  attempt([&] {
    output = platform::run_command({dir.core_program(), {"version"}}, core_command_limit).output;
  });
  return ipc::core_version_in(output);
}

}  // namespace zelvik::service
