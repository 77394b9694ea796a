// What the rest of the desktop may ask of the proxy engine. desktop/proxy implements it.
#pragma once

#include "desktop/state/app_state.h"

namespace zelvik {

/// Every call may take long, so none belongs on the UI thread before the exit.
class ConnectionControl {
 public:
  virtual ~ConnectionControl() = default;

  virtual void start_connection() = 0;
  /// Never fails.
  virtual void stop_connection() = 0;
  /// Does nothing unless connected. Never fails.
  virtual void reconnect_on_profile_change() = 0;

  /// Stores the mode and switches a running core to it. False when the core did not answer in time, so
  /// that whether it switched shows only later.
  virtual bool apply_mode(RoutingMode mode) = 0;
  /// Switches a running core alone, in turn with the other changes of mode.
  virtual void set_core_mode(RoutingMode mode) = 0;
  virtual bool service_installed() const = 0;
};

}  // namespace zelvik
