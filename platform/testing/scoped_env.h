// An environment variable that has a value for as long as a test needs it.
#pragma once

#include "platform/environment.h"

namespace zelvik::platform {

class ScopedEnv {
 public:
  ScopedEnv(std::string name, const std::optional<std::string>& value)
      : name_{std::move(name)}, earlier_{get_env(name_)} {
    set_env(name_, value);
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ~ScopedEnv() { set_env(name_, earlier_); }

 private:
  std::string name_;
  std::optional<std::string> earlier_;
};

}  // namespace zelvik::platform
