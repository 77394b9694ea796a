// The health report, and the one sentence that sums it up.
#pragma once

#include "base/record.h"
#include "desktop/state/runtime_state.h"

namespace zelvik::proxy {

/// From best to worst.
enum class HealthLevel { ok, warn, fail };
constexpr auto enum_names(HealthLevel) { return std::array{"ok", "warn", "fail"}; }

/// Where an item stands in the report.
struct HealthTopic {
  std::string_view group;
  std::string_view label;
};

// The items that the summary looks at.
inline constexpr HealthTopic foreign_site_topic{"连通", "境外网站"};
inline constexpr HealthTopic domestic_site_topic{"连通", "国内网站"};
inline constexpr HealthTopic routing_topic{"分流", "规则命中"};

struct HealthItem {
  HealthItem(HealthTopic topic, HealthLevel level, std::string detail, std::string hint = {})
      : group{topic.group},
        label{topic.label},
        level{level},
        detail{std::move(detail)},
        hint{std::move(hint)} {}

  std::string group;
  std::string label;
  HealthLevel level;
  std::string detail;
  /// What the user can do about it; may be empty.
  std::string hint;
  /// The library's or the system's own text behind `detail`, for whoever looks further; may be empty.
  std::string cause;

  static constexpr auto record() {
    return Record{"HealthItem",
                  field("group", &HealthItem::group),
                  field("label", &HealthItem::label),
                  field("level", &HealthItem::level),
                  field("detail", &HealthItem::detail),
                  field("hint", &HealthItem::hint),
                  field("cause", &HealthItem::cause)};
  }
};

struct RouteCheck {
  std::string host;
  std::string expect;
  std::string actual;
  std::string rule;
  bool ok = false;

  static constexpr auto record() {
    return Record{"RouteCheck",
                  field("host", &RouteCheck::host),
                  field("expect", &RouteCheck::expect),
                  field("actual", &RouteCheck::actual),
                  field("rule", &RouteCheck::rule),
                  field("ok", &RouteCheck::ok)};
  }
};

struct HealthReport {
  HealthLevel overall = HealthLevel::fail;
  std::string summary;
  std::vector<HealthItem> items;
  std::vector<NodeDelay> nodes;
  std::vector<RouteCheck> routes;
  std::uint64_t duration_ms = 0;

  static constexpr auto record() {
    return Record{"HealthReport",
                  field("overall", &HealthReport::overall),
                  field("summary", &HealthReport::summary),
                  field("items", &HealthReport::items),
                  field("nodes", &HealthReport::nodes),
                  field("routes", &HealthReport::routes),
                  field("duration_ms", &HealthReport::duration_ms)};
  }
};

std::size_t count_answering(const std::vector<NodeDelay>& nodes);

/// Fills in `overall` and `summary` from the items and the nodes.
void conclude(HealthReport& report);

}  // namespace zelvik::proxy
