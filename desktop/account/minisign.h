// Checks a signature made by minisign.
#pragma once

#include <string_view>

namespace zelvik::account {

/// `key_file` and `signature_file` are the texts of the ".pub" and the ".minisig" file. Fails unless
/// that key signed both the content and the signature's trusted comment.
void verify_minisign(std::string_view key_file, std::string_view content, std::string_view signature_file);

}  // namespace zelvik::account
