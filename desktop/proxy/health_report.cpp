/*
 * Derives a report's overall level and its one-sentence summary. conclude takes the worst item
 * level first, because summarize reads it for its closing cases. Before those, summarize looks at
 * node delays and at single items found by topic, and the first match wins.
 */
#include "desktop/proxy/health_report.h"

#include <algorithm>

namespace zelvik::proxy {
namespace {

std::optional<HealthLevel> level_of(const HealthReport& report, HealthTopic topic) {
  for (const HealthItem& item : report.items) {
    if (item.group == topic.group && item.label == topic.label) return item.level;
  }
  return std::nullopt;
}

/// The most telling cause comes first.
std::string summarize(const HealthReport& report) {
  const std::size_t total = report.nodes.size();
  const std::size_t up = count_answering(report.nodes);
  // Without nodes there is no evidence of dead lines, so an empty list skips this branch.
  if (total > 0 && up == 0) {
    return level_of(report, domestic_site_topic) == HealthLevel::ok
               ? "所有线路都连不上，但你的网络是正常的 —— "
                 "多半是线路在上游被封了。这不是你能修的，请联系管理员换线路。"
               : "所有线路都连不上，国内网站也打不开 —— 先检查本机的 Wi-Fi 或移动数据。";
  }
  if (level_of(report, routing_topic) == HealthLevel::fail) {
    return "线路本身能用，但有些该走代理的网站走了直连，它们会打不开。点「立即同步」拉最新规则。";
  }
  if (up > 0 && level_of(report, foreign_site_topic) == HealthLevel::fail) {
    return "线路测速正常，但实际访问境外网站失败 —— 可能被限速或被目标站点拦截，换一条线路试试。";
  }
  if (up < total)
    return fmt::format("{} 条线路里有 {} 条连不上，自动选择已经避开，可以正常使用。", total, total - up);

  // Counts only items at the worst level: one failure beside one warning reads as 1 problem.
  const auto worst_count = std::ranges::count(report.items, report.overall, &HealthItem::level);
  if (report.overall == HealthLevel::fail) return fmt::format("有 {} 项问题会影响使用", worst_count);
  if (report.overall == HealthLevel::warn) return fmt::format("基本可用，有 {} 项需要留意", worst_count);
  return "一切正常，可以放心使用";
}

}  // namespace

std::size_t count_answering(const std::vector<NodeDelay>& nodes) {
  return std::ranges::count_if(nodes, [](const NodeDelay& node) { return node.delay.has_value(); });
}

void conclude(HealthReport& report) {
  report.overall = HealthLevel::ok;
  // std::max relies on HealthLevel being declared from best to worst. With no items the level
  // stays ok.
  for (const HealthItem& item : report.items) report.overall = std::max(report.overall, item.level);
  report.summary = summarize(report);
}

}  // namespace zelvik::proxy
