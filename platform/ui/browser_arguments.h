// What the web view's browser starts with, where the platform's web view takes browser arguments.
#pragma once

#include <string_view>

namespace zelvik::platform {

/// Space-separated, as the Windows web view takes them.
///
/// Integrated sign-in (Kerberos or NTLM with the user's Windows account) is allowed for one host under
/// `.invalid`, which never resolves, so for none. Without it the Windows web view signs in, unasked, to
/// every host that it counts as the intranet, such as a name without dots; an empty list means the same,
/// and pictures in answers load from any address.
inline constexpr std::string_view browser_arguments = "--auth-server-allowlist=nohost.invalid";

}  // namespace zelvik::platform
