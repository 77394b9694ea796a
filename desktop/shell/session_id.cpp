/*
 * Holds the one rule for what a session id may be and applies it to window labels and start
 * arguments. Anything taken from a label or a command line passes is_valid_session_id before it
 * counts as an id.
 */
#include "desktop/shell/session_id.h"

#include <algorithm>

#include "base/error.h"
#include "base/text.h"
#include "product.h"

namespace zelvik::shell {
namespace {

constexpr std::size_t max_id_size = 64;

std::optional<std::string> if_valid(std::string_view id) {
  return is_valid_session_id(id) ? std::optional<std::string>{id} : std::nullopt;
}

}  // namespace

bool is_valid_session_id(std::string_view id) {
  // The set has no dot, slash, space or quote, so an id can stand in a file name or a command line
  // as it is.
  const auto allowed = [](char c) { return is_ascii_alnum(c) || c == '-' || c == '_'; };
  return !id.empty() && id.size() <= max_id_size && std::ranges::all_of(id, allowed);
}

void check_session_id(std::string_view id) {
  if (!is_valid_session_id(id)) fail("会话 id 不对");
}

std::string session_window_app_id(std::string_view id) {
  return fmt::format("{}.session.{}", product::identifier, id);
}

bool is_session_label(std::string_view label) {
  return label.starts_with(session_label_prefix) &&
         is_valid_session_id(label.substr(session_label_prefix.size()));
}

std::optional<std::string> session_argument(const std::vector<std::string>& arguments) {
  for (auto argument = arguments.begin(); argument != arguments.end(); ++argument) {
    if (!argument->starts_with(session_flag)) continue;
    const std::string_view rest = std::string_view{*argument}.substr(session_flag.size());
    // An invalid id ends the search, and later flags are not tried. "--sessions" leaves "s" here,
    // matches neither form and is skipped.
    if (rest.starts_with('=')) return if_valid(rest.substr(1));
    if (rest.empty() && argument + 1 != arguments.end()) return if_valid(argument[1]);
  }
  return std::nullopt;
}

}  // namespace zelvik::shell
