// The sealed frames that pass between desktop and phone, and the pieces of a long message.
#pragma once

#include <map>
#include <vector>

#include "base/json.h"

namespace zelvik::remote {

inline constexpr std::size_t single_frame_limit = 512 * 1024;
inline constexpr std::size_t piece_size = 384 * 1024;
inline constexpr std::size_t max_pieces = 64;

/// A counter is the nonce, so it must never be used twice with one key.
std::string seal_frame(std::string_view key, std::uint64_t counter, std::string_view plaintext);
std::optional<std::string> open_frame(std::string_view key, std::uint64_t counter, std::string_view sealed);

/// Takes the text with or without padding. Nothing when it is not base64url.
std::optional<std::string> decode_b64url(std::string_view text);
/// The bytes of the base64url text under a key.
std::optional<std::string> bytes_at(const Json& object, std::string_view key);

/// The plaintexts that carry a message, given as JSON text: one, or one for each piece.
std::vector<std::string> plaintexts_of(std::string_view message);

/// Joins the pieces that one phone sends. It holds at most two unfinished messages.
class PieceJoiner {
 public:
  /// Answers the text of the message that this piece completes.
  std::optional<std::string> add(std::string_view phone, const Json& piece);

 private:
  std::map<std::string, std::vector<std::optional<std::string>>> unfinished_;
};

}  // namespace zelvik::remote
