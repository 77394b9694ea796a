/*
 * Turns an exception into user-facing words and a cause, depending on whether it is an Error.
 */
#include "base/trouble.h"

#include "base/error.h"
#include "base/text.h"

namespace zelvik {

Trouble trouble_of(const std::exception& error) {
  if (dynamic_cast<const Error*>(&error)) return {error.what(), join(causes_of(error), ": ")};
  return {"出了意外的问题", error.what()};
}

}  // namespace zelvik
