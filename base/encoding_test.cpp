#include "base/encoding.h"

#include "base/testing/helpers.h"

namespace zelvik {
namespace {

TEST(Base64, RoundTripsEveryLengthInBothAlphabets) {
  const std::tuple<const char*, const char*, const char*> cases[] = {
      {"", "", ""}, {"f", "Zg==", "Zg"}, {"fo", "Zm8=", "Zm8"}, {"\xFB\xFF\xFEo", "+//+bw==", "-__-bw"}};
  for (const auto& [bytes, standard, url_safe] : cases) {
    EXPECT_EQ(base64_encode(bytes), standard);
    EXPECT_EQ(base64_decode(standard), bytes);
    EXPECT_EQ(base64url_encode(bytes), url_safe);
    EXPECT_EQ(base64url_decode(url_safe), bytes);
  }
}

TEST(Base64, DecodingIsStrict) {
  const std::pair<const char*, const char*> cases[] = {
      {"AAAA\n", "Invalid symbol 10, offset 4."},
      {"AA=A", "Invalid symbol 61, offset 2."},
      {"AAAAA", "Invalid input length: 5"},
      {"AAA", "Invalid padding"},
      {"AAAA====", "Invalid padding"},
      {"AB==", "Invalid last symbol 66, offset 1."},
  };
  for (const auto& [text, error] : cases) EXPECT_EQ(error_of([&text = text] { base64_decode(text); }), error);
  EXPECT_THROW(base64url_decode("Zg=="), Error);
}

TEST(PercentEncoding, KeepsWhatIsNoEscape) {
  EXPECT_EQ(percent_encode("周/a b", "/"), "%E5%91%A8/a%20b");
  EXPECT_EQ(percent_decode("%e5%91%A8%zz%4%41"), "周%zz%4A");
}

}  // namespace
}  // namespace zelvik
