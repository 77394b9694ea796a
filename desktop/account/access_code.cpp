#include "desktop/account/access_code.h"

#include "base/crypto.h"
#include "base/encoding.h"
#include "base/log.h"
#include "base/text.h"

namespace zelvik::account {
namespace {

constexpr std::string_view link_prefix = "zelvik://";
constexpr std::string_view encoded_prefix = "ZV1.";
constexpr int max_nested_links = 8;
constexpr std::size_t public_key_size = 32;
constexpr std::size_t device_id_blocks = 2;
constexpr char unknown_form[] = "无法识别的激活码格式";
/// What the user is told of a code that is cut short or mistyped; the precise fault is its cause.
constexpr char damaged_code[] = "激活码不完整或有误。请把管理员给你的激活码整段重新复制，再粘贴进来";

/// The precise fault goes to the log, which never sees the code itself.
[[noreturn]] void refuse_damaged(const std::exception& fault) {
  log::warn("激活码读不出来：{}", chain_of(fault));
  throw Error{damaged_code, fault};
}

bool is_web_address(std::string_view text) {
  return text.starts_with("https://") || text.starts_with("http://");
}

/// The decoded value of the first parameter with this key.
std::optional<std::string> query_param(std::string_view link, std::string_view key) {
  const std::size_t mark = link.find('?');
  if (mark == link.npos) return std::nullopt;
  const std::string_view rest = link.substr(mark + 1);
  for (const std::string_view piece : split(rest.substr(0, rest.find('#')), '&')) {
    const std::size_t equals = piece.find('=');
    // A piece without "=" is passed over, so "?token&token=a" gives "a". Keys are compared
    // exactly, case included.
    if (equals != piece.npos && piece.substr(0, equals) == key) {
      return to_utf8_lossy(percent_decode(piece.substr(equals + 1)));
    }
  }
  return std::nullopt;
}

/// The code inside any zelvik:// links, trimmed.
std::string unwrapped(std::string_view given) {
  std::string code{trim(given)};
  for (int depth = 0; code.starts_with(link_prefix); ++depth) {
    // Eight links are opened; if the result still begins with the prefix, the code is refused.
    // This bounds the work on endlessly nested input.
    if (depth == max_nested_links) fail(unknown_form);
    const std::optional<std::string> inner = query_param(code, "code");
    if (!inner) refuse_damaged(Error{"链接中没有 code 参数"});
    code = trim(*inner);
  }
  return code;
}

std::optional<std::string> public_key_in(const Json& content) {
  const std::string text = text_at(content, "pk").value_or("");
  if (text.empty()) return std::nullopt;
  const std::string key = with_context("激活码中的公钥无效", [&] { return base64_decode(text); });
  if (key.size() != public_key_size) fail("激活码中的公钥长度错误");
  // Answers the base64 text, not the decoded bytes, which serve only to check the key. A missing
  // or empty key is no fault.
  return text;
}

Account from_encoded(std::string_view encoded) {
  // Trailing "=" are cut off before decoding, so padded and unpadded codes both work.
  const std::string bytes = with_context("激活码不是有效的 base64url",
                                         [&] { return base64url_decode(trim_end(trim(encoded), "=")); });
  // Without the reader's error as a cause: it would quote the token.
  const std::optional<Json> content = try_parse_json(bytes);
  if (!content) fail("激活码内容不是 JSON");

  Account account;
  account.endpoints = collect_endpoints(elements_at(*content, "api"), Padding::trimmed);
  if (account.endpoints.empty()) fail("激活码缺少 api 地址");
  account.token = text_at(*content, "token").value_or("");
  if (account.token.empty()) fail("激活码缺少 token");
  account.public_key = public_key_in(*content);
  account.name = text_at(*content, "name");
  return account;
}

Account from_web_link(std::string_view link) {
  const std::optional<std::string> token = query_param(link, "token");
  if (!token) fail("链接中没有 token 参数");
  const std::size_t host_start = link.find("//") + 2;
  const std::size_t host_end = link.find_first_of("/?#", host_start);
  if (host_end == host_start) fail("链接缺少主机名");
  return {.endpoints = {std::string{link.substr(0, host_end)}}, .token = *token};
}

}  // namespace

std::vector<std::string> collect_endpoints(const Json::array_t& elements, Padding white_space) {
  std::vector<std::string> endpoints;
  for (const Json& element : elements) {
    if (!element.is_string()) continue;
    const std::string_view text = element.get_ref<const std::string&>();
    const std::string_view address = trim_end(white_space == Padding::trimmed ? trim(text) : text, "/");
    if (is_web_address(address)) endpoints.emplace_back(address);
  }
  return endpoints;
}

Account parse_access_code(std::string_view given) {
  const std::string code = unwrapped(given);
  if (code.empty()) fail("激活码为空");
  // Must stay outside the try block, or this refusal would be reported as a damaged code. Both
  // prefixes are case-sensitive.
  if (!code.starts_with(encoded_prefix) && !is_web_address(code)) fail(unknown_form);
  Account account;
  try {
    account = is_web_address(code) ? from_web_link(code) : from_encoded(code.substr(encoded_prefix.size()));
  } catch (const std::exception& fault) {
    refuse_damaged(fault);
  }
  // Made anew on each call, so reading the same code twice gives two different device ids.
  account.device_id = unique_name(device_id_blocks);
  return account;
}

}  // namespace zelvik::account
