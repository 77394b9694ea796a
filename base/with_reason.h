// For failures whose text must carry their reason, because the user is shown no causes.
#pragma once

#include "base/error.h"

namespace zelvik {

/// Runs `action`; the text of its failure comes out behind `heading` and a colon, and the causes behind
/// that text stay its causes.
template <class Failure = Error>
decltype(auto) with_reason(std::string_view heading, auto&& action) {
  try {
    return action();
  } catch (const std::exception& error) {
    throw Failure{fmt::format("{}：{}", heading, error.what()), causes_of(error)};
  }
}

}  // namespace zelvik
