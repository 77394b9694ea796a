#include "platform/ui/browser_arguments.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ranges>
#include <string>
#include <vector>

namespace zelvik::platform {
namespace {

std::vector<std::string> split(std::string_view text, char separator) {
  std::vector<std::string> parts;
  for (const auto part : std::views::split(text, separator)) parts.emplace_back(part.begin(), part.end());
  return parts;
}

// The browser splits its arguments at spaces and takes the allow-list as comma-separated host patterns,
// matched at the end of a host's name. A pattern it cannot read is dropped, and a list left empty lets
// every intranet host in again: so each must be a plain name under the reserved domain.
TEST(BrowserArguments, AllowIntegratedSignInForNoHost) {
  const std::string prefix = "--auth-server-allowlist=";
  std::vector<std::string> lists;
  for (const std::string& argument : split(browser_arguments, ' ')) {
    EXPECT_TRUE(argument.starts_with("--")) << argument;
    EXPECT_EQ(argument.find_first_of("\"'\t\n"), std::string::npos) << argument;
    if (argument.starts_with(prefix)) lists.push_back(argument.substr(prefix.size()));
  }
  ASSERT_EQ(lists.size(), 1u);
  const std::vector<std::string> hosts = split(lists[0], ',');
  ASSERT_FALSE(hosts.empty());
  for (const std::string& host : hosts) {
    const bool plain = std::ranges::all_of(host, [](char c) {
      return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.';
    });
    EXPECT_TRUE(plain && host.ends_with(".invalid") && !host.starts_with(".")) << host;
  }
}

}  // namespace
}  // namespace zelvik::platform
