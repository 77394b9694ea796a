/*
 * Seals and opens frames with an AEAD cipher, cuts long messages into pieces and joins them again.
 * On the way out, plaintexts_of gives one {"m":...} text, or several {"p":...} texts under one
 * random id, and each is sealed afterwards. On the way in, PieceJoiner::add takes pieces that are
 * already opened and parsed, and keeps their bytes in order of index until none is lacking.
 */
#include "desktop/remote/frames.h"

#include <algorithm>

#include "base/crypto.h"
#include "base/encoding.h"
#include "base/error.h"
#include "base/log.h"
#include "base/text.h"

namespace zelvik::remote {
namespace {

constexpr std::size_t message_id_size = 9;
constexpr std::size_t max_unfinished_messages = 2;

std::string nonce_of(std::uint64_t counter) {
  std::string nonce(aead_nonce_size, '\0');
  // Fills from the last byte backwards, so the counter stands big-endian at the end: 258 gives
  // zeros followed by 01 02.
  for (auto byte = nonce.rbegin(); counter != 0; ++byte, counter >>= 8) *byte = static_cast<char>(counter);
  return nonce;
}

// Written as text: base64url needs no escaping, and the JSON writer would look at every byte.
std::vector<std::string> build_piece_frames(std::string_view id, std::size_t count,
                                            std::string_view message) {
  std::vector<std::string> frames;
  for (std::size_t index = 0; index < count; ++index) {
    // Cuts by bytes, possibly inside a UTF-8 character; base64url carries the halves unharmed. The
    // last piece may be shorter.
    const std::string bytes = base64url_encode(message.substr(index * piece_size, piece_size));
    frames.push_back(fmt::format(R"({{"p":{{"b":"{}","i":{},"id":"{}","n":{}}}}})", bytes, index, id, count));
  }
  return frames;
}

}  // namespace

std::string seal_frame(std::string_view key, std::uint64_t counter, std::string_view plaintext) {
  return aead_seal(key, nonce_of(counter), plaintext);
}

std::optional<std::string> open_frame(std::string_view key, std::uint64_t counter, std::string_view sealed) {
  return aead_open(key, nonce_of(counter), sealed);
}

std::optional<std::string> decode_b64url(std::string_view text) {
  std::optional<std::string> bytes;
  attempt([&] { bytes = base64url_decode(trim_end(text, "=")); });
  return bytes;
}

std::optional<std::string> bytes_at(const Json& object, std::string_view key) {
  const auto text = text_at(object, key);
  return text ? decode_b64url(*text) : std::nullopt;
}

std::vector<std::string> plaintexts_of(std::string_view message) {
  if (message.size() <= single_frame_limit) return {fmt::format(R"({{"m":{}}})", message)};
  // Rounds up: 524289 bytes, one above the single-frame limit, make two pieces. The 64 allowed
  // pieces hold 24 MiB.
  const std::size_t count = (message.size() + piece_size - 1) / piece_size;
  if (count > max_pieces) fail("消息太大了");
  return build_piece_frames(base64url_encode(random_bytes(message_id_size)), count, message);
}

std::optional<std::string> PieceJoiner::add(std::string_view phone, const Json& piece) {
  const auto id = text_at(piece, "id");
  const auto index = unsigned_at(piece, "i");
  const auto count = unsigned_at(piece, "n");
  auto bytes = bytes_at(piece, "b");
  if (!id || !index || !count || !bytes) return std::nullopt;
  // This also refuses a count of zero, since no index is below it.
  if (*index >= *count || *count > max_pieces) {
    log::warn("remote: 手机 {} 发来的消息太大（{} 片），丢掉", phone, *count);
    return std::nullopt;
  }

  // A third id drops both held messages; further pieces of a held id drop nothing.
  if (unfinished_.size() >= max_unfinished_messages && !unfinished_.contains(*id)) unfinished_.clear();
  auto& slots = unfinished_.try_emplace(*id, *count).first->second;
  // The slots keep the count of the first piece. A later piece with a larger count could otherwise
  // index past their end.
  if (slots.size() != *count) {
    unfinished_.erase(*id);
    return std::nullopt;
  }
  slots[*index] = std::move(bytes);
  if (!std::ranges::all_of(slots, [](const auto& slot) { return slot.has_value(); })) return std::nullopt;

  std::string message;
  for (const auto& slot : slots) message += *slot;
  unfinished_.erase(*id);
  return message;
}

}  // namespace zelvik::remote
