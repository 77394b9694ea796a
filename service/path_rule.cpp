#include "service/path_rule.h"

#include <algorithm>

#include "base/error.h"
#include "base/text.h"

namespace zelvik::service {
namespace {

constexpr std::string_view file_keys[] = {"path", "output", "directory", "external_ui"};
constexpr std::string_view file_key_endings[] = {"_path", "_directory", "_file", "_files"};

/// A key as the core compares it: without regard to case, by which the long s is an "s" too.
std::string fold(std::string_view key) { return replace_all(to_lower(key), "ſ", "s"); }

bool names_files(std::string_view key) {
  return std::ranges::count(file_keys, key) > 0 ||
         std::ranges::any_of(file_key_endings,
                             [&](std::string_view ending) { return key.ends_with(ending); });
}

bool leaves_folder(std::string_view path) {
  return path.starts_with('/') || path.starts_with('\\') || contains(path, "..") || contains(path, ":");
}

void check_paths(const std::string& key, const Json& value) {
  if (value.is_array()) {
    for (const Json& element : value) check_paths(key, element);
  } else if (value.is_string() && leaves_folder(value.get_ref<const std::string&>())) {
    fail("配置中不允许绝对路径：{} = {}", key, value.get_ref<const std::string&>());
  }
}

/// `trail` holds the folded keys that lead to an object.
bool is_routing_rule(const std::vector<std::string>& trail) {
  return !trail.empty() && (trail.front() == "route" || trail.front() == "dns") && trail.back() == "rules";
}

void walk(const Json& value, std::vector<std::string>& trail) {
  if (value.is_array()) {
    for (const Json& element : value) walk(element, trail);
  }
  if (!value.is_object()) return;

  for (const auto& [key, child] : value.items()) {
    std::string name = fold(key);
    // Such a list only says which programs a rule is about; the core opens none of them.
    const bool matches_programs = name == "process_path" && child.is_array() && is_routing_rule(trail);
    if (names_files(name) && !matches_programs) check_paths(key, child);
    trail.push_back(std::move(name));
    walk(child, trail);
    trail.pop_back();
  }
}

}  // namespace

void remove_log_output(Json& config) {
  if (!config.is_object()) return;
  for (auto& [key, section] : config.get_ref<Json::object_t&>()) {
    if (fold(key) != "log" || !section.is_object()) continue;
    std::erase_if(section.get_ref<Json::object_t&>(),
                  [](const auto& entry) { return fold(entry.first) == "output"; });
  }
}

void reject_absolute_paths(const Json& config) {
  std::vector<std::string> trail;
  walk(config, trail);
}

}  // namespace zelvik::service
