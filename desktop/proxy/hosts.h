// Every outside host that the delay test, the health check and the reachability probe ask for.
#pragma once

#include <string>
#include <vector>

namespace zelvik::proxy {

/// Answers with an empty 204.
inline constexpr char delay_test_url[] = "https://www.gstatic.com/generate_204";

/// What the routing rules do with a connection.
enum class Verdict { proxy, direct, reject, unknown };

struct RouteSample {
  std::string host;
  /// By the service's default rules.
  Verdict expected;
};

struct ReachTarget {
  std::string id;
  std::string url;
};

struct Hosts {
  std::string foreign_url = delay_test_url;
  std::string domestic_url = "https://www.baidu.com/favicon.ico";

  std::vector<RouteSample> route_samples{
      {"api.openai.com", Verdict::proxy},       {"chatgpt.com", Verdict::proxy},
      {"www.google.com", Verdict::proxy},       {"www.gstatic.com", Verdict::proxy},
      {"github.com", Verdict::proxy},           {"www.baidu.com", Verdict::direct},
      {"mirrors.ustc.edu.cn", Verdict::direct}, {"ad.doubleclick.net", Verdict::reject},
  };

  std::vector<std::string> dns_samples{"www.youtube.com", "www.google.com", "api.openai.com",
                                       "www.baidu.com"};

  std::vector<ReachTarget> reach_targets{
      {"baidu", domestic_url},
      {"google", "https://www.google.com/generate_204"},
      {"youtube", "https://www.youtube.com/generate_204"},
      {"chatgpt", "https://chatgpt.com/favicon.ico"},
      {"whatsapp", "https://web.whatsapp.com/favicon.ico"},
      {"instagram", "https://www.instagram.com/favicon.ico"},
      {"tiktok", "https://www.tiktok.com/favicon.ico"},
  };
};

}  // namespace zelvik::proxy
