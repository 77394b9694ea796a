// What the desktop and the service both know about the proxy core, which either may run.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace zelvik::ipc {

inline constexpr char core_program_name[] = "sing-box";

/// The lines of the core whose configuration format the profiles are written in: typed DNS servers,
/// endpoints and rule actions. Older cores take these for unknown fields, and the next one refuses some
/// of what these still accept.
inline constexpr std::array<std::string_view, 2> supported_core_lines{"1.12", "1.13"};

/// The version in what the core's `version` command printed.
std::optional<std::string> core_version_in(std::string_view output);

struct CoreLine {
  int major = 0;
  int minor = 0;
};
/// The line of a version that the core gave ("1.13.2", "1.12.0-rc.1"); nothing when it names none.
std::optional<CoreLine> core_line_of(std::string_view version);

/// Whether a version that the core gave ("1.13.2", "1.12.0-rc.1") is of a supported line.
bool is_supported_core_version(std::string_view version);
/// "1.12 和 1.13", for texts that the user reads.
std::string supported_core_lines_text();
/// The core as an error that it caused names it: "sing-box 1.13.2", and whether that version is one
/// the profiles are written for.
std::string core_named(const std::optional<std::string>& version);

/// The last few lines of its output that are not blank, to quote in an error.
std::string last_words(std::string_view output);

/// "<tag>.srs" with a tag that cannot lead out of a folder, nor name a device ("COM1.srs").
bool is_rule_set_name(std::string_view name);

}  // namespace zelvik::ipc
