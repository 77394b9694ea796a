// The application state in a scratch folder, and a proxy engine that only records, for unit tests.
#pragma once

#include "base/testing/helpers.h"
#include "desktop/state/connection_control.h"
#include "webshell/testing/fakes.h"

namespace zelvik {

class StateTest : public testing::Test {
 protected:
  TempDir dir;
  CapturedLog logged;
  RecentLog recent_log;
  AppState state{dir.path(), recent_log};
  webshell::RecordedEvents events;
  webshell::FakeSystemUi ui;
};

class FakeConnection final : public ConnectionControl {
 public:
  bool has_service = false;
  /// When set, whatever can fail does, with this text.
  std::optional<std::string> failure;

  /// "start", "stop", "reconnect", "apply <mode>" and "core <mode>", in order.
  std::vector<std::string> calls() const { return calls_.get(); }

  void start_connection() override { fallible("start"); }
  void stop_connection() override { calls_.lock()->push_back("stop"); }
  void reconnect_on_profile_change() override { calls_.lock()->push_back("reconnect"); }
  bool apply_mode(RoutingMode mode) override {
    fallible(fmt::format("apply {}", name_of(mode)));
    return true;
  }
  void set_core_mode(RoutingMode mode) override { fallible(fmt::format("core {}", name_of(mode))); }
  bool service_installed() const override { return has_service; }

 private:
  void fallible(std::string call) {
    calls_.lock()->push_back(std::move(call));
    if (failure) throw Error{*failure};
  }

  Guarded<std::vector<std::string>> calls_;
};

}  // namespace zelvik
