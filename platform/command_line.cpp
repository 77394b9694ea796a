/*
 * Builds the single text that a Windows program splits back into its arguments. Each argument is
 * quoted on its own where it needs it, and the results are joined with spaces, behind the quoted
 * program path if one is given.
 */
#include "platform/command_line.h"

#include "base/error.h"
#include "base/text.h"

namespace zelvik::platform {
namespace {

/// Backslashes are plain, except before a quote, where each must be doubled.
std::string quote(const std::string& argument) {
  // Windows ends a command line at the first NUL, which would silently drop the rest.
  if (argument.find('\0') != std::string::npos) fail("an argument holds a NUL character");
  // An empty argument needs its quotes, or it would vanish from the list.
  if (!argument.empty() && argument.find_first_of(" \t\n\v\"") == std::string::npos) return argument;

  std::string quoted = "\"";
  std::size_t backslashes = 0;
  for (const char c : argument) {
    // The run before the quote is already written once, so as many again double it, and one more
    // escapes the quote: a\" becomes a\\\".
    if (c == '"') quoted.append(backslashes + 1, '\\');
    quoted += c;
    backslashes = c == '\\' ? backslashes + 1 : 0;
  }
  // Doubled as well, since the closing quote follows them.
  return quoted.append(backslashes, '\\') + '"';
}

}  // namespace

std::string windows_arguments(const std::vector<std::string>& arguments) {
  std::vector<std::string> quoted;
  for (const std::string& argument : arguments) quoted.push_back(quote(argument));
  return join(quoted, " ");
}

std::string windows_command_line(const fs::path& program, const std::vector<std::string>& arguments) {
  return fmt::format("\"{}\"{}{}", program, arguments.empty() ? "" : " ", windows_arguments(arguments));
}

}  // namespace zelvik::platform
