#include "service/path_rule.h"

#include "base/testing/helpers.h"

namespace zelvik::service {
namespace {

std::string verdict(const char* config) {
  return error_of([&] { reject_absolute_paths(parse_json(config)); });
}

TEST(PathRule, RefusesEveryWayOfNamingAFileOutsideTheWorkingFolder) {
  const std::pair<const char*, const char*> cases[] = {
      {R"({"route":{"rule_set":[{"path":"C:\\rules\\a.srs"}]}})", R"(path = C:\rules\a.srs)"},
      {R"({"output":"\\\\host\\share"})", R"(output = \\host\share)"},
      {R"({"transport":{"path":"/ws"}})", "path = /ws"},
      {R"({"key_path":"a/../../b"})", "key_path = a/../../b"},
      {R"({"tls":{"Certificate_PATH":["ok.pem",["/etc/x"]]}})", "Certificate_PATH = /etc/x"},
      {R"({"directory":"/a"})", "directory = /a"},
      {R"({"External_UI":"c:ui"})", "External_UI = c:ui"},
      {R"({"data_directory":"/a"})", "data_directory = /a"},
      {R"({"hosts_file":"/a"})", "hosts_file = /a"},
      {R"({"lease_fileſ":["/a"]})", "lease_fileſ = /a"},
      {R"({"cache_file":{"path":"/a"}})", "path = /a"},
      {R"({"outbounds":[{"rules":[{"process_path":["/a"]}]}]})", "process_path = /a"},
      {R"({"route":{"rules":[{"process_path":"/a"}]}})", "process_path = /a"},
  };
  for (const auto& [config, refused] : cases) {
    EXPECT_EQ(verdict(config), std::string{"配置中不允许绝对路径："} + refused);
  }
}

TEST(PathRule, PassesRelativePathsOtherKeysAndProgramsThatRulesMatch) {
  for (const char* config : {
           R"({"path":"rulesets/a.srs","output":"","url":"https://a.example/../b"})",
           R"({"route":{"rules":[{"type":"logical","rules":[{"process_path":["C:\\a.exe"]}]}]}})",
           R"({"dns":{"rules":[{"process_path":["/usr/bin/curl"]}]}})",
           R"("/just a text")",
       }) {
    EXPECT_EQ(verdict(config), "(no error)") << config;
  }
}

TEST(PathRule, TakesTheLogOutputAwayInAnyCase) {
  Json config = parse_json(R"({"log":{"level":"info","output":"a"},"LOG":{"Output":"/b"},"Log":3})");
  remove_log_output(config);
  EXPECT_EQ(compact(config), R"({"LOG":{},"Log":3,"log":{"level":"info"}})");
}

}  // namespace
}  // namespace zelvik::service
