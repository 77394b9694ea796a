// A line that any local program may send to the service, and the rules on the files that it names.

#include "base/encoding.h"
#include "base/text.h"
#include "ipc/allowed_config.h"
#include "ipc/core_program.h"
#include "ipc/protocol.h"
#include "service/core_files.h"
#include "tests/drill/fuzz/fuzz.h"

// Tries the input twice: its opening as raw bytes, then, if it is UTF-8, the whole of it as a
// request whose config and rule sets are checked in turn.
void zelvik::fuzz(std::string_view input) {
  // Strangers reach this part, which sees any bytes.
  const std::string_view opening = input.substr(0, ipc::max_opening_size);
  if (const auto proof = ipc::string_at_opening(opening, "proof")) {
    require(proof->find_first_of("\"\\") == proof->npos, "a proof is a plain string");
  }
  // With no newline, find gives npos and the whole opening is searched.
  if (const auto challenge = ipc::challenge_in(opening.substr(0, opening.find('\n')))) {
    require(challenge->size() == 2 * ipc::challenge_size, "a challenge has its size");
  }
  if (!is_utf8(input)) return;
  ipc::Request request = ipc::parse_envelope(trim(input)).req;
  // Has to run before the config is written out below, or the later check for a log output would
  // not hold.
  service::remove_log_output(request.config);
  ipc::check_allowed_config(request.config, ipc::rule_sets_in_work);

  // The checks below take the config as read back from its text, so a difference between the
  // checked value and its written form shows up.
  const Json written = parse_json(pretty(request.config));
  require(attempt([&] { ipc::check_allowed_config(written, ipc::rule_sets_in_work); }),
          "the core reads what was checked");
  require(!member(written, "log").contains("output"), "the core logs to no file");
  // A missing path becomes an empty one, which passes. The count goes by path component: "a/../b"
  // fails, "a..b" does not.
  const fs::path cache = text_at(member(member(written, "experimental"), "cache_file"), "path").value_or("");
  require(cache.is_relative() && std::ranges::count(cache, "..") == 0, "the cache stays in the folder");

  for (const auto& [name, content] : request.rulesets) {
    if (!ipc::is_rule_set_name(name)) return;
    require(name.find_first_of("/\\:") == name.npos, "a rule set stays in the folder");
    const std::string bytes = base64_decode(content);
    const ipc::RuleSetBytes file{name, bytes};
    ipc::check_rule_set_files(request.config, {&file, 1}, ipc::rule_sets_in_work, "1.13.2");
    // A binary reading with no version, or with version 0, falls back to the source reading.
    const auto version = ipc::rule_set_version(bytes, true).value_or(0) > 0
                             ? ipc::rule_set_version(bytes, true)
                             : ipc::rule_set_version(bytes, false);
    require(version && *version <= ipc::readable_rule_set_version("1.13.2"),
            "a rule set is one the core reads");
  }
}
