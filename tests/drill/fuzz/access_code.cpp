// An access code as it is pasted. The input is also tried as what an encoded one holds.

#include "desktop/account/access_code.h"

#include "base/encoding.h"
#include "base/text.h"
#include "desktop/account/url.h"
#include "tests/drill/fuzz/fuzz.h"

void zelvik::fuzz(std::string_view input) {
  const Account account = account::parse_access_code(input.starts_with('{') ? "ZV1." + base64url_encode(input)
                                                                            : to_utf8_lossy(input));
  require(!account.endpoints.empty(), "an account has a server");
  require(is_utf8(account.token), "the token can be stored");
  for (const std::string& endpoint : account.endpoints) {
    require(endpoint.starts_with("http") && is_utf8(endpoint), "a server has a web address");
    if (const auto url = account::Url::parse(endpoint)) url->is_loopback();
  }
}
