/*
 * Pins down which core configurations and rule-set files are accepted, by running the checks on
 * JSON text and comparing the whole refusal, position included. Two helpers turn a check into a
 * string, and "(no error)" stands for acceptance, so tables of input and expected text can drive
 * both outcomes. Refusals are paired with near twins that must pass, which keeps the check from
 * growing too strict as well as too lax. The last two tests turn from the configuration to the
 * bytes of rule-set files, first their format and then their version against that of the core. The
 * tests share no state.
 */
#include "ipc/allowed_config.h"

#include "base/testing/helpers.h"
#include "ipc/testing/rule_set_files.h"

namespace zelvik::ipc {
namespace {

// Checks a configuration as if its rule sets lay in the service's working folder, so a local set
// tagged "a" fits only at "rulesets/a.srs". Parsing happens inside the callable, so a parse
// failure goes through `error_of` just as a refusal does.
std::string verdict(std::string_view config) {
  return error_of([&] { check_allowed_config(parse_json(config), rule_sets_in_work); });
}

// Runs the file check alone, without `check_allowed_config` before it. The core is fixed at
// 1.13.2, which reads formats up to 4, so the version 2 source used with this helper is judged by
// its content and not turned down for its version.
std::string verdict_on_files(std::string_view config, const std::vector<RuleSetBytes>& files) {
  return error_of([&] { check_rule_set_files(parse_json(config), files, rule_sets_in_work, "1.13.2"); });
}

// What one `start` request may carry when it comes from whoever can read the token.
TEST(AllowedConfig, RefusesWhatWouldStartAProgramReadAFileOrListenBeyondThisMachine) {
  const std::pair<const char*, const char*> attacks[] = {
      {R"({"outbounds":[{"type":"tor","tag":"t","executable_path":"rulesets/a.srs"}],
           "route":{"rule_set":[{"type":"local","tag":"a","format":"binary","path":"rulesets/a.srs"}]}})",
       "配置里不允许 tor 类型的出站：outbounds[0]"},
      {R"({"OutBounds":[{"type":"direct","tag":"d"},{"TYPE":"tor","tag":"t"}]})",
       "配置里不允许 tor 类型的出站：outbounds[1]"},
      {R"({"outbounds":[{"type":"ssh","tag":"s","pr\u0130vate_\u212Aey_PATH":"../token"}]})",
       "配置中不允许绝对路径：private_key_path = ../token"},
      {R"({"outbounds":[{"type":"direct","Type":"tor","tag":"t"}]})",
       "配置里不允许只差大小写的同名字段：outbounds[0].type"},
      {R"({"inbounds":[{"type":"hysteria2","tag":"h","listen":"127.0.0.1","listen_port":443,
                        "masquerade":"file:///"}]})",
       "配置里不允许 file: 地址：inbounds[0].masquerade"},
      {R"({"inbounds":[{"type":"mixed","tag":"mixed-in","listen":"0.0.0.0","listen_port":17890}]})",
       "配置里只允许本机的 mixed 入站和 TUN 入站：inbounds[0]"},
      {R"({"inbounds":[{"type":"mixed","tag":"mixed-in","listen":"127.0.0.1","listen_port":17890,
                        "set_system_proxy":true}]})",
       "配置里只允许本机的 mixed 入站和 TUN 入站：inbounds[0]"},
      {R"({"experimental":{"clash_api":{"external_controller":"127.0.0.1:9090","external_ui":"ui"}}})",
       "配置里不允许这一项：experimental.clash_api.external_ui"},
      {R"({"experimental":{"clash_api":{"external_controller":"0.0.0.0:9090"}}})",
       "配置里控制接口只能在 127.0.0.1 上：experimental.clash_api.external_controller"},
      {R"({"experimental":{"v2ray_api":{"listen":"0.0.0.0:8080"}}})",
       "配置里不允许这一项：experimental.v2ray_api"},
      {R"({"experimental":{"cache_file":{"enabled":true,"path":"../../sing-box.exe"}}})",
       "配置里缓存文件只能是 cache.db：experimental.cache_file.path"},
      {R"({"endpoints":[{"type":"tailscale","tag":"ts","state_directory":"ts"}]})",
       "配置里不允许 tailscale 类型的端点：endpoints[0]"},
      {R"({"services":[{"type":"derp","listen":"0.0.0.0","config_path":"derp.key"}]})",
       "配置里不允许 derp 类型的服务：services[0]"},
      {R"({"dns":{"servers":[{"type":"hosts","tag":"h","path":["config.json"]}]}})",
       "配置里不允许指向文件：dns.servers[0].path"},
      {R"({"dns":{"servers":[{"type":"resolved","tag":"r","service":"resolved"}]}})",
       "配置里不允许 resolved 类型的 DNS 服务器：dns.servers[0]"},
      {R"({"outbounds":[{"type":"vless","tag":"v","tls":{"enabled":true,"certificate_path":"../token"}}]})",
       "配置中不允许绝对路径：certificate_path = ../token"},
      {R"({"outbounds":[{"type":"ssh","tag":"s","private_key_path":"id_ed25519"}]})",
       "配置里不允许指向文件：outbounds[0].private_key_path"},
      {R"({"outbounds":[{"type":"shadowsocks","tag":"s","plugin":"v2ray-plugin","plugin_opts":"tls;ce\\rt=x"}]})",
       "配置里不允许指向文件：outbounds[0].plugin_opts"},
      {R"({"outbounds":[{"type":"direct","tag":"d","netns":"/proc/1/ns/net"}]})",
       "配置中不允许绝对路径：netns = /proc/1/ns/net"},
      {R"({"endpoints":[{"type":"wireguard","tag":"w","system":true}]})",
       "配置里不允许再建一块系统网卡：endpoints[0].system"},
      {R"({"endpoints":[{"type":"wireguard","tag":"w","listen_port":51820}]})",
       "配置里不允许监听端口：endpoints[0].listen_port"},
      // A WireGuard peer opens connections towards this machine, and to the endpoint's address as to
      // 127.0.0.1: unless the first rule refuses them, the route takes them to the service's own port.
      {R"({"endpoints":[{"type":"wireguard","tag":"w","address":["10.9.0.2/32"],
                         "private_key":"kH9gBNk7jdBu45bogMuXkHkZCV8KRps98Tsf/rxknFe=",
                         "peers":[{"address":"203.0.113.9","port":51820,
                                   "public_key":"8SmJR+SpnF9TXucd97fWhV+BkOZ39ADvuzoqSvViTxk=",
                                   "allowed_ips":["0.0.0.0/0"]}]}],
           "route":{"final":"direct"}})",
       "配置里的第一条路由规则必须拒绝从端点进来的连接：route.rules[0]"},
      {R"({"endpoints":[{"type":"wireguard","tag":"w"},{"type":"wireguard","tag":"v"}],
           "route":{"rules":[{"ip_cidr":["127.0.0.1/32"],"outbound":"direct"},
                             {"inbound":["w","v"],"action":"reject"}]}})",
       "配置里的第一条路由规则必须拒绝从端点进来的连接：route.rules[0]"},
      {R"({"endpoints":[{"type":"wireguard","tag":"w"},{"type":"wireguard","tag":"v"}],
           "route":{"rules":[{"inbound":["w"],"action":"reject"}]}})",
       "配置里的第一条路由规则必须拒绝从端点进来的连接：route.rules[0]"},
      {R"({"endpoints":[{"type":"wireguard"}],"route":{"rules":[{"inbound":[""],"action":"reject"}]}})",
       "配置里不允许没有 tag 的端点：endpoints[0]"},
      {R"({"ntp":{"enabled":true,"server":"time.example","write_to_system":true}})",
       "配置里不允许改系统时间：ntp.write_to_system"},
      {R"({"route":{"geoip":{"path":"geoip.db","download_url":"https://a.example/g.db"}}})",
       "配置里不允许指向文件：route.geoip.path"},
      {R"({"route":{"dhcp_lease_files":["../token"]}})", "配置中不允许绝对路径：dhcp_lease_files = ../token"},
      {R"({"route":{"dhcp_lease_files":["leases"]}})", "配置里不允许指向文件：route.dhcp_lease_files"},
      {R"({"dns":{"hosts_path":"hosts"}})", "配置里不允许指向文件：dns.hosts_path"},
      {R"({"route":{"rule_set":[{"type":"local","tag":"a","path":"C:\\rules\\a.srs"}]}})",
       R"(配置中不允许绝对路径：path = C:\rules\a.srs)"},
      {R"({"route":{"rule_set":[{"type":"local","tag":"a","path":"rulesets/b.srs"}]}})",
       "配置里本地规则集只能是 rulesets/<tag>.srs：route.rule_set[0].path"},
      {R"({"route":{"rule_set":[{"type":"remote","tag":"a","url":"FILE:///C:/Windows/win.ini"}]}})",
       "配置里不允许 file: 地址：route.rule_set[0].url"},
      {R"({"route":{"rule_set":[{"type":"local","tag":"a","format":"exe","path":"rulesets/a.srs"}]}})",
       "配置里不允许这种规则集格式：route.rule_set[0].format"},
      {R"({"log":{"level":"debug","output":"C:\\Windows\\System32\\x.dll"}})",
       "配置里不允许这一项：log.output"},
      {R"({"stand_in":{}})", "配置里不允许这一项：stand_in"},
      {R"([])", "配置不是对象"},
  };
  // `verdict` returns a std::string, so the comparison is by content although the table holds bare
  // pointers. The configuration is streamed because a failure inside the loop would otherwise not
  // show which entry it came from.
  for (const auto& [config, refusal] : attacks) EXPECT_EQ(verdict(config), refusal) << config;
}

// A rule's action `direct` dials as a direct outbound does, with all of its options; so does every DNS
// server. The core reads none of them in a rule's matches, whatever their keys say.
TEST(AllowedConfig, NoRuleOrServerDialsWithOptionsThatAnOutboundMayNotHave) {
  const std::pair<const char*, const char*> attacks[] = {
      {R"({"route":{"rules":[{"action":"direct","netns":"/proc/1/ns/net"}]}})",
       "配置中不允许绝对路径：netns = /proc/1/ns/net"},
      {R"({"route":{"rules":[{"ip_is_private":true,"action":"direct","netns":"host"}]}})",
       "配置里不允许指向文件：route.rules[0].netns"},
      {R"({"route":{"rules":[{"type":"logical","mode":"or","rules":[{"port":53},{"port":853}],
                              "action":"direct","Protect_Path":"/run/dbus/system_bus_socket"}]}})",
       "配置中不允许绝对路径：protect_path = /run/dbus/system_bus_socket"},
      {R"({"route":{"rules":[{"type":"logical","mode":"and","rules":[
             {"type":"logical","mode":"or","rules":[{"port":53,"action":"direct","NETNS":"/proc/1/ns/net"}]}],
           "outbound":"direct"}]}})",
       "配置中不允许绝对路径：netns = /proc/1/ns/net"},
      {R"({"Route":{"Rules":[{"Action":"direct","Netn\u017F":"ns"}]}})",
       "配置里不允许指向文件：route.rules[0].netns"},
      {R"({"dns":{"rules":[{"domain":["a.example"],"server":"s","netns":"/proc/1/ns/net"}]}})",
       "配置中不允许绝对路径：netns = /proc/1/ns/net"},
      {R"({"dns":{"servers":[{"type":"udp","tag":"u","server":"1.1.1.1","protect_path":"/tmp/s"}]}})",
       "配置中不允许绝对路径：protect_path = /tmp/s"},
      {R"({"dns":{"servers":[{"type":"local","tag":"l","NetNs":"/proc/1/ns/net"}]}})",
       "配置中不允许绝对路径：netns = /proc/1/ns/net"},
      {R"({"route":{"rule_set":[{"type":"remote","tag":"a","url":"https://r.example/a.srs","netns":"/proc/1/ns/net"}]}})",
       "配置里不允许这一项：route.rule_set[0].netns"},
      {R"({"ntp":{"enabled":true,"server":"time.example","netns":"/proc/1/ns/net"}})",
       "配置中不允许绝对路径：netns = /proc/1/ns/net"},
      {R"({"endpoints":[{"type":"wireguard","tag":"w","protect_path":"/run/x"}],
           "route":{"rules":[{"inbound":["w"],"action":"reject"}]}})",
       "配置中不允许绝对路径：protect_path = /run/x"},
      {R"({"route":{"rule_set":[{"type":"inline","tag":"lan","rules":[{"ip_is_private":true,"netns":"/proc/1/ns/net"}]}]}})",
       "配置中不允许绝对路径：netns = /proc/1/ns/net"},
  };
  // The refusals need the passing configuration after this loop as their counterweight. It has
  // absolute paths under process_path and an empty netns, so the check may go neither by the look
  // of a value alone nor by the mere presence of a key.
  for (const auto& [config, refusal] : attacks) EXPECT_EQ(verdict(config), refusal) << config;

  // What rules match on, and the options that act on nothing but the connection, pass.
  EXPECT_EQ(verdict(R"({"route":{"rules":[
      {"process_path":["C:\\Program Files\\a.exe"],"process_path_regex":["^/usr/.+"],"action":"direct",
       "bind_interface":"eth0","routing_mark":1,"connect_timeout":"5s","netns":"","domain_resolver":"local"},
      {"type":"logical","mode":"or","rules":[{"process_path":["/usr/bin/curl"]},{"port":53}],
       "action":"route","outbound":"direct"}]},
    "dns":{"rules":[{"process_path":["/usr/bin/curl"],"server":"s"}]}})"),
            "(no error)");
}

// Shapes that a core of the supported line takes, written as providers write them. Which of them the core
// of a given version takes is for the policy of its version to say; the allow-list judges only what
// they would have the core do.
TEST(AllowedConfig, TakesWhatTheCoreTakesAndKeepsTheProfilesOwnDataAsItIs) {
  // Below `headers`, `predefined` and `interface_address` the keys belong to the profile. "Path"
  // beside "path", or "WLAN" beside "wlan", would be refused as duplicates if folding reached into
  // these objects, and a header called "output" with the value "C:\x" would be taken for a file
  // path. Whoever adds another option whose keys are free data has to exempt it in the same way
  // and give it an entry here.
  const char* taken[] = {
      // A rule set without a type is inline, and the format of an inline one is ignored.
      R"({"route":{"rule_set":[{"tag":"lan","rules":[{"ip_is_private":true}]},
                               {"type":"inline","tag":"ai","format":"source","rules":[{"domain":["a.example"]}]}]}})",
      // Port 0 is no port of its own, as when none is given.
      R"({"endpoints":[{"type":"wireguard","tag":"w","listen_port":0}],
          "route":{"rules":[{"inbound":["w"],"action":"reject"}]}})",
      // Header names and host names are data: they are neither folded nor read as options.
      R"({"outbounds":[{"type":"vmess","tag":"v","server":"a.example","server_port":443,"uuid":"u",
                        "transport":{"type":"ws","path":"/ws","headers":{"Host":"a.example","host":"b.example",
                                                                         "Path":"/x","path":"/y"}}},
                       {"type":"http","tag":"h","server":"b.example","server_port":80,
                        "headers":{"X-Token":"1","x-token":"2","output":"C:\\x"}}],
          "dns":{"servers":[{"type":"https","tag":"doh","server":"1.1.1.1",
                             "headers":{"Host":"dns.example","host":"dns.example"}},
                            {"type":"hosts","tag":"hosts","predefined":{"A.example":"10.0.0.1",
                                                                        "a.example":"10.0.0.2"}}]}})",
      // 1.13's rule item, whose keys are names of interfaces.
      R"({"route":{"rules":[{"interface_address":{"WLAN":["10.0.0.0/8"],"wlan":["fe80::/10"]},
                             "outbound":"direct"}]}})",
      // 1.12 still runs DNS servers of the older form, which name no file.
      R"({"dns":{"servers":[{"tag":"old","address":"https://1.1.1.1/dns-query","detour":"PROXY"},
                            {"type":"legacy","tag":"local","address":"local"}]}})",
  };
  for (const char* config : taken) EXPECT_EQ(verdict(config), "(no error)") << config;

  // Near twins of the accepted shapes, each changed in one respect that matters. Two `headers`
  // objects that differ in case clash because the option's own name is folded, even though its
  // contents are not. Port 1 is refused where port 0 passed, and the reject rule is kept in place
  // so that the port is the one thing left to object to. A rule set without a type counts as
  // inline, so a path is foreign to it even when it has the form "rulesets/<tag>.srs".
  const std::pair<const char*, const char*> refused[] = {
      // The keys of the options themselves are still read as the core reads them.
      {R"({"outbounds":[{"type":"http","tag":"h","headers":{"a":"1"},"Headers":{"b":"2"}}]})",
       "配置里不允许只差大小写的同名字段：outbounds[0].headers"},
      {R"({"endpoints":[{"type":"wireguard","tag":"w","listen_port":1}],
           "route":{"rules":[{"inbound":["w"],"action":"reject"}]}})",
       "配置里不允许监听端口：endpoints[0].listen_port"},
      {R"({"route":{"rule_set":[{"tag":"lan","path":"rulesets/lan.srs","rules":[]}]}})",
       "配置里不允许这一项：route.rule_set[0].path"},
      {R"({"dns":{"servers":[{"tag":"old","address":"https://1.1.1.1/dns-query","Address":"local"}]}})",
       "配置里不允许只差大小写的同名字段：dns.servers[0].address"},
  };
  for (const auto& [config, refusal] : refused) EXPECT_EQ(verdict(config), refusal) << config;
}

// Guards against refusing too much. The inbounds come from `mixed_inbound` and `tun_inbound`
// themselves, so a change to what those produce fails here if the check does not follow it.
// Several values resemble file paths but are not: the transport's "/ws?ed=2048", the HTTP
// outbound's "/connect", the DNS server's "/dns-query" and "path=/x" among the plugin options. An
// empty certificate_path counts as none given. The WireGuard endpoint needs its reject rule first,
// ahead of the process rule.
TEST(AllowedConfig, PassesWhatTheDesktopWritesWithAddressesThatOnlyLookLikeFiles) {
  // This is a fmt template, so literal JSON braces are doubled, and {mixed} and {tun} are the two
  // fields that get replaced. A single brace added to the JSON would be read as the start or end
  // of a field. The inserted text is not scanned again, so the braces it brings along need no
  // doubling.
  const std::string config =
      fmt::format(R"({{
    "log": {{"level": "info", "timestamp": true}},
    "inbounds": [{mixed}, {tun}],
    "outbounds": [
      {{"type": "vmess", "tag": "ws", "server": "a.example", "server_port": 443,
        "uuid": "b831381d-6324-4d53-ad4f-8cda48b30811", "tls": {{"enabled": true, "certificate_path": ""}},
        "transport": {{"type": "ws", "path": "/ws?ed=2048", "headers": {{"Host": "a.example"}}}}}},
      {{"type": "http", "tag": "h", "server": "b.example", "server_port": 80, "path": "/connect"}},
      {{"type": "shadowsocks", "tag": "ss", "server": "c.example", "server_port": 8388,
        "method": "aes-128-gcm", "password": "ss-password", "plugin": "v2ray-plugin", "plugin_opts": "tls;path=/x"}},
      {{"type": "direct", "tag": "direct"}}],
    "dns": {{"servers": [{{"type": "https", "tag": "doh", "server": "1.1.1.1", "path": "/dns-query"}},
                         {{"type": "tls", "tag": "dot", "server": "1.1.1.1"}}],
             "rules": [{{"process_path": ["C:\\Program Files\\a.exe"], "server": "doh"}}]}},
    "endpoints": [{{"type": "wireguard", "tag": "wg", "address": ["10.0.0.2/32"],
                    "private_key": "kH9gBNk7jdBu45bogMuXkHkZCV8KRps98Tsf/rxknFe=",
                    "peers": [{{"address": "wg.example", "port": 51820, "allowed_ips": ["0.0.0.0/0"],
                               "public_key": "8SmJR+SpnF9TXucd97fWhV+BkOZ39ADvuzoqSvViTxk="}}]}}],
    "route": {{"rules": [{{"inbound": ["wg"], "action": "reject"}},
                         {{"process_path": ["/usr/bin/curl"], "outbound": "direct"}}],
               "rule_set": [{{"type": "local", "tag": "cn", "format": "binary", "path": "rulesets/cn.srs"}},
                            {{"type": "remote", "tag": "ads", "url": "https://r.example/ads.json"}},
                            {{"type": "inline", "tag": "lan", "rules": [{{"ip_is_private": true}}]}}]}},
    "experimental": {{"cache_file": {{"enabled": true, "path": "cache.db"}},
                      "clash_api": {{"external_controller": "127.0.0.1:9090", "secret": "s", "default_mode": "Rule"}}}}
  }})",
                  fmt::arg("mixed", compact(mixed_inbound(17890))), fmt::arg("tun", compact(tun_inbound())));
  EXPECT_EQ(verdict(config), "(no error)");
  // No section is mandatory: an empty object passes, whereas the empty array in the first table is
  // refused for not being an object.
  EXPECT_EQ(verdict(R"({})"), "(no error)");
}

// The declared format decides, not the file's extension: "lan.srs" is declared as source and must
// hold JSON. The set "ads" declares no format and is held to binary, so JSON is refused there.
TEST(AllowedConfig, ARuleSetFileIsWrittenOnlyWhenNamedAndOnlyWhenItIsWhatItsFormatSays) {
  const char* config = R"({"route":{"rule_set":[
      {"type":"local","tag":"cn","format":"binary","path":"rulesets/cn.srs"},
      {"type":"local","tag":"ads","path":"rulesets/ads.srs"},
      {"type":"local","tag":"lan","format":"source","path":"rulesets/lan.srs"}]}})";
  const std::string binary = empty_binary_rule_set();
  const std::string source = R"({"version": 2, "rules": [{"domain_suffix": ["lan"]}]})";
  // The length has to be given. Built from the bare literal, the string would end at the zero byte
  // and hold just "SRS", repeating the case of the missing version byte instead of testing version
  // 0.
  const std::string version_zero{"SRS\x00", 4};
  // `RuleSetBytes` holds views, so `binary`, `source` and `version_zero` must outlive this table.
  // The short entries mark the edges of each format: "SRS" alone lacks its version byte, version 0
  // is no version at all, and a JSON object with a version but no `rules` is not a rule set.
  const std::pair<std::vector<RuleSetBytes>, const char*> cases[] = {
      {{{"cn.srs", binary}, {"ads.srs", binary}, {"lan.srs", source}}, "(no error)"},
      {{{"evil.srs", binary}}, "配置里没有规则集用到 evil.srs"},
      {{{"cn.srs", "MZ\x90"}}, "规则集 cn.srs 的内容不是 binary 格式"},
      {{{"ads.srs", source}}, "规则集 ads.srs 的内容不是 binary 格式"},
      {{{"cn.srs", "SRS"}}, "规则集 cn.srs 的内容不是 binary 格式"},
      {{{"cn.srs", version_zero}}, "规则集 cn.srs 的内容不是 binary 格式"},
      {{{"lan.srs", binary}}, "规则集 lan.srs 的内容不是 source 格式"},
      {{{"lan.srs", R"({"version": 2})"}}, "规则集 lan.srs 的内容不是 source 格式"},
  };
  for (const auto& [files, refusal] : cases) EXPECT_EQ(verdict_on_files(config, files), refusal) << refusal;
  // A file counts as named only through a local rule set. This one is remote, so the matching path
  // it carries does not let "cn.srs" in.
  EXPECT_EQ(
      verdict_on_files(R"({"route":{"rule_set":[{"type":"remote","tag":"cn","path":"rulesets/cn.srs"}]}})",
                       {{"cn.srs", binary}}),
      "配置里没有规则集用到 cn.srs");
}

TEST(AllowedConfig, ARuleSetFileIsOfAVersionThatTheCoreThatReadsItReads) {
  // Pre-releases count with the release they lead to: 1.13.0-alpha.2 already reads 4. Cores newer
  // than the known ones stay at 4 rather than being assumed to read more, so 1.14.0 and 2.0.0 give
  // 4. Text without both a major and a minor number, such as "1" or "dev", is treated like a
  // missing version and gives 3.
  const std::pair<std::optional<std::string>, std::uint64_t> cores[] = {
      {"1.12.0", 3},
      {"1.12.9-beta.1", 3},
      {"1.13.0-alpha.2", 4},
      {"1.13.2", 4},
      {"1.11.15", 3},
      {"1.10.7", 2},
      {"1.9.0", 1},
      {"1.14.0", 4},
      {"2.0.0", 4},
      {std::nullopt, 3},
      {"", 3},
      {"dev", 3},
      {"1", 3},
  };
  for (const auto& [core, version] : cores)
    EXPECT_EQ(readable_rule_set_version(core), version) << core.value_or("(none)");

  // The desktop's own folder, as in system-proxy mode, and each format in each version.
  const char* config = R"({"route":{"rule_set":[
      {"type":"local","tag":"cn","format":"binary","path":"D:/数据/rulesets/cn.srs"},
      {"type":"local","tag":"lan","format":"source","path":"D:/数据/rulesets/lan.srs"}]}})";
  // The folder passed to the check must be the prefix used by the paths in `config`, since a file
  // is matched by folder plus name. One file is handed over at a time although the configuration
  // names two, so the accepted cases also show that a named file may be absent from the list.
  const auto verdict_of = [&](std::string_view name, std::string_view bytes,
                              std::optional<std::string> core) {
    // The span made from this single object points at it, so it has to be a local that lives until
    // the check has returned.
    const RuleSetBytes file{name, bytes};
    return error_of([&] { check_rule_set_files(parse_json(config), {&file, 1}, "D:/数据/rulesets/", core); });
  };
  const std::string v3 = empty_binary_rule_set(3);
  const std::string v4 = empty_binary_rule_set(4);
  // An empty `rules` array still makes a rule set; it is a missing one that does not.
  const std::string source_v4 = R"({"version": 4, "rules": []})";
  // These three sit exactly at the limit, 3 for 1.12 and 4 for 1.13, so a comparison that refused
  // equality would fail here.
  EXPECT_EQ(verdict_of("cn.srs", v3, "1.12.0"), "(no error)");
  EXPECT_EQ(verdict_of("cn.srs", v4, "1.13.2"), "(no error)");
  EXPECT_EQ(verdict_of("lan.srs", source_v4, "1.13.2"), "(no error)");
  // The opening that version refusals share. It tells the user that the profile does not suit this
  // program and has to be changed by its provider, and the rest of the message names the file, its
  // version and the core's limit.
  const std::string misfit = "线路配置与这个版本的程序不配套，只有线路提供方能改，请把这条消息转告客服：";
  // Format 4 is above the 3 that 1.12.3 reads. The bytes themselves are a proper rule set, so the
  // refusal speaks of versions and not of a wrong format.
  EXPECT_EQ(verdict_of("cn.srs", v4, "1.12.3"),
            misfit + "规则集 cn.srs 是第 4 版格式，sing-box 1.12.3 只能读到第 3 版");
  // For a source file the version comes from the JSON field instead of the fourth byte, and then
  // meets the same limit.
  EXPECT_EQ(verdict_of("lan.srs", source_v4, "1.12.3"),
            misfit + "规则集 lan.srs 是第 4 版格式，sing-box 1.12.3 只能读到第 3 版");
  // Four bytes are enough to learn the version, and 5 exceeds the 4 that 1.13.2 reads. A version
  // that is too new therefore gets the version refusal, unlike version 0, which counts as wrong
  // content.
  EXPECT_EQ(verdict_of("cn.srs", std::string{"SRS\x05", 4}, "1.13.2"),
            misfit + "规则集 cn.srs 是第 5 版格式，sing-box 1.13.2 只能读到第 4 版");
  // With no core version the limit falls back to 3, and the message says that the version is
  // unknown instead of printing an empty one. Format 3 must still pass on such a core, as the next
  // check shows.
  EXPECT_EQ(verdict_of("cn.srs", v4, std::nullopt),
            misfit + "规则集 cn.srs 是第 4 版格式，版本不明的 sing-box 只能读到第 3 版");
  EXPECT_EQ(verdict_of("cn.srs", v3, std::nullopt), "(no error)");
}

}  // namespace
}  // namespace zelvik::ipc
