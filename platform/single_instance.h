// One running program per user session: a second start hands its arguments to the first.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace zelvik::platform {

class SingleInstance {
 public:
  using Arguments = std::vector<std::string>;

  /// Becomes the running instance under `key`, until the answer is dropped or the process ends. When
  /// there is one already, hands it `arguments` and answers null. `on_second_start` is called on a
  /// background thread. A child process does not inherit the claim.
  static std::unique_ptr<SingleInstance> claim(const std::string& key, const Arguments& arguments,
                                               std::function<void(Arguments)> on_second_start);

  virtual ~SingleInstance() = default;
};

}  // namespace zelvik::platform
