// Each shape that a core of the supported line refuses, warns about or lacks, connected with a stand-in
// core that plays 1.12 and one that plays 1.13. The same stand-in is asked, too, what it makes of the
// shape as the profile gave it, so that Zelvik refuses no more and no less than the core would.
#include "desktop/proxy/config.h"
#include "desktop/proxy/testing/connection_fixture.h"
#include "platform/process.h"
#include "platform/testing/scoped_env.h"

namespace zelvik::proxy {
namespace {

using testing::Contains;
using testing::HasSubstr;

/// What a connect with a core of one version does: it connects with nothing to say, it connects and the
/// log says what the core will warn about or what was left out, it connects with the one key that
/// gives 1.13 what 1.12 did, or it is refused with these words.
constexpr std::string_view runs = "runs";
constexpr std::string_view logs = "logs";
constexpr std::string_view mends = "mends";

struct Case {
  const char* shape;
  /// Merged into the test's profile; its outbounds are added to the profile's.
  const char* changes;
  std::string_view on_1_12;
  std::string_view on_1_13;
};

const std::string misfit = "线路配置与这个版本的程序不配套，只有线路提供方能改，请把这条消息转告客服：";

const Case cases[] = {
    {"legacy DNS server", R"({"dns": {"servers": [{"tag": "old", "address": "223.5.5.5"}]}})", logs,
     "sing-box 1.13.2 不接受 dns.servers[0] 处的旧写法 DNS 服务器（没有 type）"},
    {"dns.fakeip",
     R"({"dns": {"servers": [{"type": "udp", "tag": "u", "server": "223.5.5.5"}],
                 "fakeip": {"enabled": true, "inet4_range": "198.18.0.0/15"}}})",
     logs, "sing-box 1.13.2 不接受 dns.fakeip 处的旧的 fakeip 设置（现在要写成 fakeip 类型的 DNS 服务器）"},
    {"DNS rule matching outbound",
     R"({"dns": {"servers": [{"type": "udp", "tag": "u", "server": "223.5.5.5"}],
                 "rules": [{"outbound": ["direct"], "server": "u"}]}})",
     logs, "sing-box 1.13.2 不接受 dns.rules[0] 处的按 outbound 匹配的 DNS 规则"},
    {"node by name, no domain resolver",
     R"({"dns": {"servers": [{"type": "udp", "tag": "u", "server": "223.5.5.5"}, {"type": "local", "tag": "l"}]}})",
     logs, mends},
    {"domain_strategy in dialer options",
     R"({"outbounds": [{"type": "direct", "tag": "v4", "domain_strategy": "ipv4_only"}]})", logs,
     "sing-box 1.13.2 不接受 outbounds[5] 处的连接选项 domain_strategy"},
    {"dns outbound", R"({"outbounds": [{"type": "dns", "tag": "dns-out"}]})",
     "sing-box 1.12.24 不接受 outbounds[5] 处的 dns 类型的出站",
     "sing-box 1.13.2 不接受 outbounds[5] 处的 dns 类型的出站"},
    {"WireGuard outbound",
     R"({"outbounds": [{"type": "wireguard", "tag": "wg", "server": "203.0.113.9", "server_port": 51820,
                        "local_address": ["10.0.0.2/32"],
                        "private_key": "kH2hUFn6fjCr34znvClKbBeUMB5VKhw46Bfu/idozHc=",
                        "peer_public_key": "8SmJR+SpnF9TXucd97fWhV+BkOZ39ADvuzoqSvViTxk="}]})",
     "sing-box 1.12.24 不接受 outbounds[5] 处的 WireGuard 出站（现在要写成端点）",
     "sing-box 1.13.2 不接受 outbounds[5] 处的 WireGuard 出站（现在要写成端点）"},
    {"direct with override_port", R"({"outbounds": [{"type": "direct", "tag": "d53", "override_port": 53}]})",
     "sing-box 1.12.24 不接受 outbounds[5].override_port 处的 direct 出站里已去掉的选项",
     "sing-box 1.13.2 不接受 outbounds[5].override_port 处的 direct 出站里已去掉的选项"},
    {"removed ECH option",
     R"({"outbounds": [{"type": "trojan", "tag": "ech", "server": "203.0.113.9", "server_port": 443,
                        "password": "p", "tls": {"enabled": true, "ech": {"enabled": true,
                                                                          "dynamic_record_sizing_disabled": true}}}]})",
     "sing-box 1.12.24 不接受 outbounds[5].tls.ech.dynamic_record_sizing_disabled 处的已去掉的 ECH 选项",
     "sing-box 1.13.2 不接受 outbounds[5].tls.ech.dynamic_record_sizing_disabled 处的已去掉的 ECH 选项"},
    {"rule set of no format",
     R"({"route": {"rule_set": [{"type": "remote", "tag": "ads", "url": "https://rules.example/ads.txt?v=2"}]}})",
     "sing-box 1.12.24 不接受 route.rule_set[0] 处的没写 format、地址也不是 .srs 或 .json 文件的规则集",
     "sing-box 1.13.2 不接受 route.rule_set[0] 处的没写 format、地址也不是 .srs 或 .json 文件的规则集"},
    {"naive outbound",
     R"({"outbounds": [{"type": "naive", "tag": "n", "server": "203.0.113.9", "server_port": 443,
                        "username": "u", "password": "p", "tls": {"enabled": true}}]})",
     "sing-box 1.12.24 不接受 outbounds[5] 处的 naive 出站", runs},
    {"interface_address",
     R"({"route": {"rules": [{"type": "logical", "mode": "or", "rules": [
           {"port": 8443}, {"interface_address": {"WLAN": ["10.0.0.0/8"]}}], "outbound": "direct"}]}})",
     "sing-box 1.12.24 不接受 route.rules[0].rules[1] 处的规则条件 interface_address", runs},
    {"bypass", R"({"route": {"rules": [{"ip_cidr": ["10.9.0.0/16"], "action": "bypass"}]}})",
     "sing-box 1.12.24 不接受 route.rules[0] 处的 bypass 动作", runs},
    {"reject with reply",
     R"({"route": {"rules": [{"ip_cidr": ["10.9.0.0/16"], "action": "reject", "method": "reply"}]}})",
     "sing-box 1.12.24 不接受 route.rules[0] 处的 reject 的 reply 方法", runs},
    {"block outbound", R"({"outbounds": [{"type": "block", "tag": "block"}]})", runs, runs},
    {"route.geoip", R"({"route": {"geoip": {"download_url": "https://geo.example/geoip.db"}}})", logs, logs},
};

class CoreFitTest : public ConnectionFixture {
 protected:
  void give(const Case& shape) {
    Json changes = parse_json(shape.changes);
    const Json added = changes["outbounds"];
    changes.erase("outbounds");
    give_profile(compact(changes));
    CachedProfile profile = *state.profile.get();
    for (const Json& outbound : added) profile.document["singbox"]["outbounds"].push_back(outbound);
    state.profile.set(profile);
  }

  /// Whether the stand-in core of `version` takes the shape as the profile gave it, as the desktop
  /// would have written it before.
  bool core_takes_as_given(const std::string& version) {
    const Json singbox = member(state.profile.get()->document, "singbox");
    const fs::path file = dir / "as-given.json";
    platform::write_file(file, pretty(build_core_config(singbox, false, dir / "none", Session{})));
    const platform::ScopedEnv order{"ZELVIK_STAND_IN_CORE", fmt::format(R"({{"version": "{}"}})", version)};
    const platform::Command check{machine.program(core_program_name), {"check", "-c", to_utf8(file)}};
    return platform::run_command(check, 30s).exit_code == 0;
  }

  void expect(const Case& shape, const std::string& version, std::string_view outcome) {
    const std::string name = fmt::format("{} on {}", shape.shape, version);
    EXPECT_EQ(core_takes_as_given(version), outcome == runs || outcome == logs) << name;
    platform::remove_file(dir / "config.json");
    const std::size_t earlier = logged.lines().size();
    const platform::ScopedEnv order{"ZELVIK_STAND_IN_CORE", fmt::format(R"({{"version": "{}"}})", version)};
    const std::string refusal = connect_error();
    const std::vector<std::string> lines = logged.lines();
    const std::span said = std::span{lines}.subspan(earlier);
    if (outcome == runs || outcome == logs || outcome == mends) {
      EXPECT_EQ(refusal, "(no error)") << name;
      EXPECT_EQ(runtime().core_version, version) << name;
      const auto notes =
          std::ranges::count_if(said, [](const std::string& line) { return line.starts_with("线路配置："); });
      EXPECT_EQ(notes > 0, outcome != runs) << name;
      if (outcome == mends) {
        EXPECT_THAT(said, Contains(HasSubstr("已加上 route.default_domain_resolver = u"))) << name;
      }
    } else {
      EXPECT_EQ(refusal, misfit + std::string{outcome}) << name;
      EXPECT_FALSE(has_file("config.json")) << name;
    }
    connection.stop_connection();
  }
};

TEST_F(CoreFitTest, EachShapeIsTakenOrRefusedAsTheCoreOfThatVersionWould) {
  for (const Case& shape : cases) {
    give(shape);
    expect(shape, "1.12.24", shape.on_1_12);
    expect(shape, "1.13.2", shape.on_1_13);
  }
}

}  // namespace
}  // namespace zelvik::proxy
