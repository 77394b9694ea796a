// A paired phone's session: the signed key exchange that opens it, and the frames that it receives.
#pragma once

#include "desktop/remote/remote.h"

namespace zelvik::remote {

// Each takes a session message that the relay says is from this phone. Nothing in it is trusted.
void answer_handshake(Remote& remote, const std::string& phone, const Json& hs1);
void finish_handshake(Remote& remote, const std::string& phone, const Json& hs3);
void receive_frame(Remote& remote, const std::string& phone, const Json& frame);

void end_phone_session(Remote& remote, const std::string& phone);
void announce_session(Remote& remote, const std::string& phone, bool up);

}  // namespace zelvik::remote
