// What most unit tests need: a scratch folder, the text of a failure, the log, and waiting.
#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/clock.h"
#include "base/crypto.h"
#include "base/error.h"
#include "base/guarded.h"
#include "base/log.h"
#include "base/path.h"

namespace zelvik {

/// An empty folder that goes with the test. Its name has a space and Chinese, as users' folders do.
class TempDir {
 public:
  TempDir() { fs::create_directories(path_); }
  TempDir(const TempDir&) = delete;
  ~TempDir() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }

  const fs::path& path() const { return path_; }
  fs::path operator/(std::string_view name) const { return path_ / path_from_utf8(name).make_preferred(); }

 private:
  fs::path path_ = fs::temp_directory_path() / path_from_utf8("zelvik 测试 " + unique_name(1));
};

/// The outermost text that `action` fails with.
std::string error_of(auto&& action) {
  try {
    action();
  } catch (const std::exception& error) {
    return error.what();
  }
  return "(no error)";
}

/// The whole chain of causes that `action` fails with: the words and what stands behind them.
std::string chain_of_failure(auto&& action) {
  try {
    action();
  } catch (const std::exception& error) {
    return chain_of(error);
  }
  return "(no error)";
}

/// Runs `action`, and fails the test with the whole chain of causes of a failure: an exception that
/// leaves the test shows only its outermost text.
void succeeds(auto&& action) {
  try {
    action();
  } catch (const std::exception& error) {
    ADD_FAILURE() << chain_of(error);
    throw;
  }
}

/// Collects the messages logged while it lives.
class CapturedLog {
 public:
  CapturedLog() {
    log::set_sink([this](log::Level, std::string_view message) { lines_.lock()->emplace_back(message); });
  }
  ~CapturedLog() { log::set_sink({}); }

  std::vector<std::string> lines() const { return lines_.get(); }

 private:
  Guarded<std::vector<std::string>> lines_;
};

/// Waits until `condition` holds. The limit is only there so that a broken test ends.
[[nodiscard]] bool eventually(auto&& condition, Duration limit = 30s) {
  const Instant deadline = system_clock().now() + limit;
  while (!condition()) {
    if (system_clock().now() > deadline) return false;
    system_clock().sleep(2ms);
  }
  return true;
}

}  // namespace zelvik
