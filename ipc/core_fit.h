// Whether a configuration fits the core that will read it. The cores of the supported line differ:
// 1.13 stops on shapes that 1.12 only warns about, 1.12 does not know what 1.13 added, and each stops on
// some shapes that the other also stops on. A core that stops tells the user of variables and types that
// mean nothing to them, so what the core of that version would refuse is refused here first, in words
// that say whose the fault is; what it would run is never refused.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "base/error.h"
#include "base/json.h"

namespace zelvik::ipc {

/// The provider's profile does not fit this version of the program. Its text is for the user as it
/// stands: all they can do is pass it on to the provider.
struct Misfit : Error {
  using Error::Error;
};

/// Throws the Misfit whose detail is `detail`.
[[noreturn]] void refuse_misfit(std::string_view detail);

/// Fits `config` to the core of `core_version` (nothing when the core did not say, which is then held
/// to what either line refuses). Leaves out what no core of the line reads, adds the one key that gives
/// 1.13 what 1.12 did where a key does that, and fails with a Misfit at the first shape that the core
/// would still refuse, naming where it is and the core. Answers what the log should say: the shapes
/// that the core runs with a warning, and what was changed.
std::vector<std::string> fit_to_core(Json& config, const std::optional<std::string>& core_version);

}  // namespace zelvik::ipc
