/*
 * Checks parse_access_code from outside, with codes built by small helpers that encode JSON and
 * wrap links. The good cases compare the fields of the account; the bad ones go through
 * refusal_of, which separates the text for the user from the fault behind it.
 */
#include "desktop/account/access_code.h"

#include "base/encoding.h"
#include "base/testing/helpers.h"

namespace zelvik::account {
namespace {

using testing::ElementsAre;
using testing::StartsWith;

std::string encoded(std::string_view json) { return "ZV1." + base64url_encode(json); }
std::string with_key(std::string_view key) {
  return encoded(fmt::format(R"({{"api": ["https://a"], "token": "t", "pk": "{}", "name": "小周"}})", key));
}
// The inner code is percent-encoded so that its own "?", "&" and "#" do not end the outer
// parameter. The extra parameter and the fragment show that both are ignored.
std::string linked(std::string_view code) {
  return "zelvik://import?x=1&code=" + percent_encode(code) + "#f";
}

TEST(AccessCode, ReadsTheEncodedFormAlsoPaddedOrInsideLinks) {
  const std::string key = base64_encode(std::string(32, 'k'));
  // The first code has an ideographic space before it and padding and a line end behind it; the
  // second sits two links deep.
  for (const std::string& code : {"\u3000 " + with_key(key) + "==\n", linked(linked(with_key(key) + "="))}) {
    const Account account = parse_access_code(code);
    EXPECT_THAT(account.endpoints, ElementsAre("https://a"));
    EXPECT_EQ(account.token, "t");
    EXPECT_EQ(account.public_key, key);
    EXPECT_EQ(account.name, "小周");
    EXPECT_EQ(account.device_id.size(), 32u);
    // A second reading of the same code must give another device id.
    EXPECT_NE(account.device_id, parse_access_code(code).device_id);
  }
}

TEST(AccessCode, KeepsOnlyWebAddresses) {
  const Account account = parse_access_code(
      encoded(R"({"api": ["ftp://x", 5, " https://host/// ", "https://"], "token": " t", "pk": ""})"));
  EXPECT_THAT(account.endpoints, ElementsAre("https://host"));
  // Addresses are trimmed, but the token keeps its space.
  EXPECT_EQ(account.token, " t");
  EXPECT_EQ(account.public_key, std::nullopt);
}

TEST(AccessCode, TakesOriginAndTokenFromAWebLink) {
  // The first "token" has no "=" and is skipped. "%2B" is decoded to a plus, a literal plus stays
  // one, and the malformed "%zz" stays as written.
  const Account account = parse_access_code("https://host:8443/path?token&x=1&token=a%2Bb+c%zz#frag");
  EXPECT_THAT(account.endpoints, ElementsAre("https://host:8443"));
  EXPECT_EQ(account.token, "a+b+c%zz");
}

/// What the user is told, and the precise fault behind it where there is one.
std::pair<std::string, std::string> refusal_of(const std::string& code) {
  try {
    parse_access_code(code);
  } catch (const std::exception& error) {
    const std::vector<std::string> causes = causes_of(error);
    // The first cause is the precise fault; deeper ones, such as a decoder's own error, are not
    // compared.
    return {error.what(), causes.empty() ? "" : causes.front()};
  }
  return {"(no error)", ""};
}

TEST(AccessCode, SaysWhatIsWrongInWordsAndKeepsThePreciseFaultAsTheCause) {
  std::string endless;
  // Needs no encoding, as each value runs to the end of the text. Far more links than are opened
  // show that the limit ends the reading.
  for (int depth = 0; depth < 50'000; ++depth) endless += "zelvik://?code=";
  for (const auto& [code, text] : std::initializer_list<std::pair<std::string, const char*>>{
           {" \n", "激活码为空"},
           {"zv1.abcd", "无法识别的激活码格式"},
           {"HTTPS://host?token=t", "无法识别的激活码格式"},
           {endless + with_key(""), "无法识别的激活码格式"},
       }) {
    // These refusals must come without a cause.
    EXPECT_EQ(refusal_of(code), std::pair(std::string{text}, std::string{})) << code.substr(0, 60);
  }

  // Each entry breaks one step of the reading, and the expected text is the fault of that step. In
  // the fourth, "api" is a string instead of an array and so yields no address.
  const std::pair<std::string, const char*> damaged[] = {
      {"zelvik://import?Code=x", "链接中没有 code 参数"},
      {"ZV1.a+b/", "激活码不是有效的 base64url"},
      {encoded("{"), "激活码内容不是 JSON"},
      {encoded(R"({"api": "https://a", "token": "t"})"), "激活码缺少 api 地址"},
      {encoded(R"({"api": ["https://a"], "token": ""})"), "激活码缺少 token"},
      {with_key(base64url_encode(std::string(32, 'k'))), "激活码中的公钥无效"},
      {with_key(base64_encode("short")), "激活码中的公钥长度错误"},
      {"https://host/path", "链接中没有 token 参数"},
      {"http://?token=x", "链接缺少主机名"},
  };
  for (const auto& [code, fault] : damaged) {
    const auto [shown, cause] = refusal_of(code);
    EXPECT_THAT(shown, StartsWith("激活码不完整或有误")) << code;
    EXPECT_EQ(cause, fault) << code;
  }
}

}  // namespace
}  // namespace zelvik::account
