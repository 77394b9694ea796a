/*
 * Takes one secret through protection and back, then damages the stored text in two ways.
 */
#include "platform/secrets.h"

#include "base/testing/helpers.h"

namespace zelvik::platform {
namespace {

TEST(Secrets, AProtectedOneComesBackAPlainOneStaysAndADamagedOneIsEmpty) {
  // The length is explicit because of the NUL inside: 3 + 3 (周 in UTF-8) + 1 + 1 = 8 bytes.
  const std::string secret{"sk-周\0\xFF", 8};
  std::string stored = protect_secret(secret);
  EXPECT_THAT(stored, testing::Not(testing::HasSubstr("sk-")));
  EXPECT_EQ(unprotect_secret(stored), secret);
  EXPECT_EQ(unprotect_secret("sk-plain"), "sk-plain");

  // Eight from the end lies before any base64 padding.
  char& near_the_end = stored[stored.size() - 8];
  near_the_end = near_the_end == 'A' ? 'B' : 'A';
  EXPECT_EQ(unprotect_secret(stored), "");
  EXPECT_EQ(unprotect_secret(stored + "!"), "");
}

}  // namespace
}  // namespace zelvik::platform
