/*
 * Tests signature checking against the RFC vectors, against the signer and verifier of
 * base/curve25519.h on random data, and on hand-built encodings that satisfy the equation but must
 * be refused. A last test pins the error text that each kind of bad base64 input yields.
 */
#include "desktop/account/ed25519.h"

#include <random>

#include "base/curve25519.h"
#include "base/encoding.h"
#include "base/testing/helpers.h"
#include "base/text.h"

namespace zelvik::account {
namespace {

// Takes an even number of valid hex digits; a pair that does not parse would dereference an empty
// result.
std::string from_hex(std::string_view hex) {
  std::string bytes;
  for (; !hex.empty(); hex.remove_prefix(2))
    bytes += static_cast<char>(*parse_integer<int>(hex.substr(0, 2), 16));
  return bytes;
}

struct Vector {
  std::string_view key, message, signature;
};

// RFC 8032, section 7.1.
constexpr Vector rfc_vectors[] = {
    {"d75a980182b10ab7d54bfed3c964073a0ee172f3daa62325af021a68f707511a", "",
     "e5564300c360ac729086e2cc806e828a84877f1eb8e5d974d873e06522490155"
     "5fb8821590a33bacc61e39701cf9b46bd25bf5f0595bbe24655141438e7a100b"},
    {"3d4017c3e843895a92b70aa74d1b7ebc9c982ccf2ec4968cc0cd55f12af4660c", "72",
     "92a009a9f0d4cab8720e820b5f642540a2b27b5416503f8fb3762223ebdb69da"
     "085ac1e43e15996e458f3613d0f11d8c387b2eaeb4302aeeb00d291612bb0c00"},
    {"fc51cd8e6218a1a38da47ed00230f0580816ed13ba3303ac5deb911548908025", "af82",
     "6291d657deec24024827e69c3abe01a30ce548a284743a445e3680d7db5ac3ac"
     "18ff9b538d16f290ae67f760984dc6594a7c15e9716ed28dc027beceea1ec40a"},
    {"ec172b93ad5e563bf4932c70e1245034c35467ef2efd4d64ebf819683467e2bf",
     "ddaf35a193617abacc417349ae20413112e6fa4e89a97ea20a9eeee64b55d39a"
     "2192992a274fc1a836ba3c23a3feebbd454d4423643ce80e2a9ac94fa54ca49f",
     "dc2a4459e7369633a52b1bf277839a00201009a3efbf3ecb69bea2186c26b589"
     "09351fc9ac90b3ecfdfbc7c66431e0303dca179c138ac17ad9bef1177331a704"},
};

TEST(Ed25519, AcceptsTheVectorsOfTheStandard) {
  for (const auto& [key, message, signature] : rfc_vectors) {
    EXPECT_TRUE(is_valid_signature(from_hex(key), from_hex(message), from_hex(signature))) << key;
    EXPECT_FALSE(is_valid_signature(from_hex(key), from_hex(message) + "x", from_hex(signature))) << key;
  }
}

TEST(Ed25519, AgreesWithOpenSslOnGoodAndDamagedSignatures) {
  // The seed differs on each run, so failures print key and signature in hex.
  std::mt19937 random{std::random_device{}()};
  // R and the key put 64 bytes before the message in the hash, so lengths 63 and 64 make 127 and
  // 128 bytes, at the edge of a SHA-512 block.
  for (const std::size_t length : {1, 63, 64, 111, 112, 1023, 5000}) {
    const std::string secret = random_bytes(curve_key_size);
    const std::string message = random_bytes(length);
    const std::array good{ed25519_public_key(secret), message, ed25519_sign(secret, message)};
    ASSERT_TRUE(is_valid_signature(good[0], good[1], good[2])) << to_hex(good[0]) << ' ' << to_hex(good[2]);

    // Nine rounds over three parts damage key, message and signature three times each, always
    // starting from the good set.
    for (std::size_t round = 0; round < 9; ++round) {
      auto damaged = good;
      std::string& part = damaged[round % damaged.size()];
      part[random() % part.size()] ^= static_cast<char>(1 << random() % 8);
      const auto& [key, text, signature] = damaged;
      // The two verifiers are compared with each other, so the test needs no verdict of its own on
      // a damaged input.
      EXPECT_EQ(is_valid_signature(key, text, signature), ed25519_verify(key, text, signature))
          << to_hex(key) << ' ' << to_hex(signature);
    }
  }
}

TEST(Ed25519, RefusesOtherEncodingsOfWhatWouldVerify) {
  // With the neutral point as key and as R, S = 0 satisfies the equation for every message.
  const std::string zero(32, '\0');
  // The encoding of y = 1 with an even x, which is the point (0, 1).
  const std::string neutral = "\x01" + zero.substr(1);
  ASSERT_TRUE(is_valid_signature(neutral, "m", neutral + zero));

  // L in little-endian form. L·B is neutral as well, so only the range check on S can refuse it.
  const std::string order = from_hex("edd3f55c1a631258d69cf7a2def9de1400000000000000000000000000000010");
  EXPECT_FALSE(is_valid_signature(neutral, "m", neutral + order));
  // p is ed, thirty times ff, then 7f, so this is p + 1, which reduces to the neutral point's y =
  // 1.
  const std::string y_is_p_plus_1 = "\xee" + std::string(30, '\xff') + "\x7f";
  // Sets the sign bit although x is 0, which has no odd counterpart.
  const std::string x_is_minus_0 = neutral.substr(0, 31) + "\x80";
  for (const std::string& point : {y_is_p_plus_1, x_is_minus_0}) {
    EXPECT_FALSE(is_valid_signature(point, "m", neutral + zero));
    EXPECT_FALSE(is_valid_signature(neutral, "m", point + zero));
  }
}

TEST(ProfileSignature, NamesWhatIsWrong) {
  const std::string secret = random_bytes(curve_key_size);
  const std::string key = base64_encode(ed25519_public_key(secret));
  const std::string signature = base64_encode(ed25519_sign(secret, "body"));
  // Valid base64 of 31 bytes, too short for a key and for a signature alike.
  const std::string too_short = base64_encode(std::string(31, 'k'));
  const auto verdict = [](const std::string& key, const char* body, const std::string& signature) {
    return error_of([&] { verify_profile_signature(key, body, signature); });
  };
  // The signature is trimmed before decoding, while the key is not, as the next check shows.
  EXPECT_NO_THROW(verify_profile_signature(key, "body", signature + "\r\n"));
  EXPECT_EQ(verdict(key + " ", "body", signature), "公钥编码错误");
  // 64 bytes encode to 88 characters ending in two padding signs; cutting at 86 removes just
  // those.
  EXPECT_EQ(verdict(key, "body", signature.substr(0, 86)), "签名编码错误");
  // Both inputs are too short here; the key's length is reported first.
  EXPECT_EQ(verdict(too_short, "body", too_short), "公钥长度错误");
  EXPECT_EQ(verdict(key, "body", too_short), "签名长度错误");
  EXPECT_EQ(verdict(key, "body ", signature), "配置签名校验失败，已拒绝（可能被篡改）");
}

}  // namespace
}  // namespace zelvik::account
