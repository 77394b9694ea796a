// Pairing: a QR code carries a secret to the phone, the phone proves that it has it, and the user
// compares six digits on both screens before letting it in.
#pragma once

#include "base/json.h"

namespace zelvik::remote {

struct Remote;

/// Withdraws the earlier offer and its requests, and answers the new {qr, expires}.
OrderedJson remote_pair_begin(Remote& remote);
void remote_pair_cancel(Remote& remote);
OrderedJson remote_pair_decide(Remote& remote, const std::string& phone, bool allow);

void receive_pair_hello(Remote& remote, const std::string& phone, const Json& hello);

}  // namespace zelvik::remote
