// The one exception type: a text for the user, with the chain of causes behind it.
#pragma once

#include <fmt/core.h>

#include <exception>
#include <string>
#include <utility>
#include <vector>

namespace zelvik {

/// Derive from it only to mark a kind of failure that callers test for.
class Error : public std::exception {
 public:
  explicit Error(std::string text);
  Error(std::string text, const std::exception& cause);
  /// The causes, outermost first, without the exceptions that gave them.
  Error(std::string text, std::vector<std::string> causes);

  /// The outermost text alone.
  const char* what() const noexcept override { return text_.c_str(); }
  /// Every text, outermost first, joined by ": ".
  const std::string& chain() const { return chain_; }
  /// The texts behind the outermost one, in order.
  const std::vector<std::string>& causes() const { return causes_; }

 private:
  std::string text_;
  std::string chain_;
  std::vector<std::string> causes_;
};

/// The system refused for lack of rights.
class AccessDenied : public Error {
 public:
  using Error::Error;
};

/// The disk had no room for what was being written. A context added around it keeps this kind, so
/// that whoever tells the user can say so.
class DiskFull : public Error {
 public:
  using Error::Error;
};

/// The whole chain of an Error; the text of any other exception.
std::string chain_of(const std::exception& error);
/// The causes of an Error; none for any other exception.
std::vector<std::string> causes_of(const std::exception& error);

template <class... Args>
[[noreturn]] void fail(fmt::format_string<Args...> format, Args&&... args) {
  throw Error{fmt::format(format, std::forward<Args>(args)...)};
}

/// Runs `action`; a failure comes out as `text` with that failure as its cause.
template <class Action>
decltype(auto) with_context(std::string text, Action&& action) {
  try {
    return std::forward<Action>(action)();
  } catch (const DiskFull& cause) {
    throw DiskFull{std::move(text), cause};
  } catch (const std::exception& cause) {
    throw Error{std::move(text), cause};
  }
}

/// Runs an action whose failure is meant to be survived, and says whether it succeeded.
template <class Action>
bool attempt(Action&& action) {
  try {
    std::forward<Action>(action)();
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace zelvik
