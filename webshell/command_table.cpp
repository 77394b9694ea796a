/*
 * Commands and services are registered and looked up here, and argument errors get their wording.
 * Services are resolved while a command is added, so a missing one fails then and not at the first
 * call.
 */
#include "webshell/command_table.h"

namespace zelvik::webshell {

void detail::read_argument(std::string_view command, const OrderedJson& arguments, std::string_view key,
                           bool optional, const std::function<void(const OrderedJson&)>& read) {
  try {
    // Arguments that are not an object, such as `null`, have no keys and so count as lacking this
    // one. An absent optional key leaves the reader's default value.
    if (const auto given = arguments.find(key); given != arguments.end()) {
      read(*given);
    } else if (!optional) {
      fail("command {} missing required key {}", command, key);
    }
  } catch (const Error& error) {
    fail("invalid args `{}` for command `{}`: {}", key, command, error.what());
  }
}

const Command* CommandTable::find(std::string_view name) const {
  const auto found = commands_.find(name);
  return found == commands_.end() ? nullptr : &found->second;
}

Command& CommandTable::add(std::string_view name, bool asynchronous, decltype(Command::body) body) {
  const auto [entry, added] =
      commands_.emplace(name, Command{.asynchronous = asynchronous, .body = std::move(body)});
  if (!added) fail("the command {} is in the table twice", name);
  // Returned so that options can be chained, as in `.with_causes()`.
  return entry->second;
}

void* CommandTable::service(const std::type_info& type) const {
  const auto found = services_.find(type);
  if (found == services_.end()) fail("a command needs the service {}, which was not provided", type.name());
  return found->second;
}

}  // namespace zelvik::webshell
