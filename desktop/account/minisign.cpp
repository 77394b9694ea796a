/*
 * Verifies a minisign signature file against a public key file. read_block() decodes the second
 * line of either file into algorithm, key id and remaining bytes; read_signature() adds the
 * comment and its signature from lines three and four. verify_minisign() then compares the key ids
 * and demands two valid Ed25519 signatures.
 */
#include "desktop/account/minisign.h"

#include "base/crypto.h"
#include "base/curve25519.h"
#include "base/encoding.h"
#include "base/error.h"
#include "base/text.h"

namespace zelvik::account {
namespace {

constexpr std::string_view over_content = "Ed";
constexpr std::string_view over_hash = "ED";
constexpr std::string_view trusted_comment_prefix = "trusted comment: ";
constexpr std::size_t algorithm_size = 2;
constexpr std::size_t key_id_size = 8;

/// The second line of both kinds of file.
struct Block {
  std::string algorithm;
  std::string key_id;
  std::string bytes;
};

Block read_block(const std::vector<std::string_view>& lines) {
  // A file of fewer than two lines gives an empty block, which the check for 2 + 8 = 10 bytes
  // refuses.
  const std::string block = base64_decode(lines.size() >= 2 ? trim(lines[1]) : "");
  if (block.size() < algorithm_size + key_id_size) fail("内容不完整");
  return {block.substr(0, algorithm_size), block.substr(algorithm_size, key_id_size),
          block.substr(algorithm_size + key_id_size)};
}

struct Signature {
  Block block;
  std::string trusted_comment;
  std::string comment_signature;
};

Signature read_signature(std::string_view file) {
  const auto lines = split_lines(file);
  Block block = read_block(lines);
  if (block.algorithm != over_content && block.algorithm != over_hash) fail("不认识的算法");
  if (lines.size() < 4 || !lines[2].starts_with(trusted_comment_prefix)) fail("内容不完整");
  return {std::move(block), std::string{lines[2].substr(trusted_comment_prefix.size())},
          base64_decode(trim(lines[3]))};
}

}  // namespace

void verify_minisign(std::string_view key_file, std::string_view content, std::string_view signature_file) {
  const Block key = with_context("更新公钥的格式不对", [&] { return read_block(split_lines(key_file)); });
  const auto [signature, comment, comment_signature] =
      with_context("签名的格式不对", [&] { return read_signature(signature_file); });
  // This just gives a clearer message for the wrong key; the proof lies in the signatures below.
  if (signature.key_id != key.key_id) fail("安装包是用别的密钥签名的");

  // "ED" signs the BLAKE2b digest of the content, "Ed" the content itself.
  const bool content_signed =
      signature.algorithm == over_hash
          ? ed25519_verify(key.bytes, Hasher{HashKind::blake2b512}.update(content).finish(), signature.bytes)
          : ed25519_verify(key.bytes, content, signature.bytes);
  // The second signature covers the first one's bytes and then the comment, so a comment cannot be
  // moved to another signature.
  if (!content_signed || !ed25519_verify(key.bytes, signature.bytes + comment, comment_signature)) {
    fail("安装包的签名校验没有通过");
  }
}

}  // namespace zelvik::account
