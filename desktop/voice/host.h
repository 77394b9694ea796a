// The recognizer child. The speech library runs there, so that it can neither crash nor stall the
// application, and gives all its memory back when it goes.
#pragma once

#include <span>
#include <string>

#include "desktop/voice/protocol.h"

namespace zelvik::voice {

/// Takes `<component folder> [--threads N] [--lang L]`, serves requests, and answers the exit code.
int voice_host_main(std::span<const std::string> arguments);

}  // namespace zelvik::voice
