/*
 * Writes the PowerShell script that starts a program elevated, waits for it and passes on its exit
 * code. Paths and arguments enter the script as single-quoted literals, in which PowerShell
 * expands nothing.
 */
#include "platform/elevation.h"

#include "base/text.h"

namespace zelvik::platform::detail {
namespace {

/// PowerShell ends a literal at the typographic single quotes as well.
bool is_single_quote(char32_t character) {
  // The range runs from U+2018 to U+201B, four characters.
  return character == U'\'' || (character >= U'‘' && character <= U'‛');
}

}  // namespace

std::string powershell_quote(std::string_view text) {
  std::string literal = "'";
  while (!text.empty()) {
    const char32_t character = pop_char(text);
    append_char(literal, character);
    // A doubled quote stands for one quote inside the literal.
    if (is_single_quote(character)) append_char(literal, character);
  }
  return literal + "'";
}

std::string elevation_script(const fs::path& program, const std::vector<std::string>& arguments) {
  // Doubled braces are fmt's escape for single ones. The preference 'Stop' turns a failed
  // Start-Process into an exception, so that the catch block can choose the exit code.
  return fmt::format(
      "try {{ [Console]::OutputEncoding = [Text.Encoding]::UTF8 }} catch {{}}\n"
      "$ErrorActionPreference = 'Stop'\n"
      "try {{ $p = Start-Process -FilePath {} -ArgumentList {} -Verb RunAs -Wait -PassThru; exit $p.ExitCode "
      "}}\n"
      "catch {{ if ($_.Exception.Message -match 'cancel|取消') {{ exit {} }}; "
      "[Console]::Error.WriteLine($_.Exception.Message); exit 1 }}",
      powershell_quote(to_utf8(program)), powershell_quote('"' + join(arguments, "\" \"") + '"'),
      elevation_declined);
}

}  // namespace zelvik::platform::detail
