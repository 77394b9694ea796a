// Reading a list of texts from JSON that a peer wrote.
#pragma once

#include <string>
#include <vector>

#include "base/json.h"

namespace zelvik {

/// The texts in the array under a key; other elements are skipped.
inline std::vector<std::string> texts_at(const Json& object, std::string_view key) {
  std::vector<std::string> texts;
  for (const Json& element : elements_at(object, key)) {
    if (element.is_string()) texts.push_back(element.get<std::string>());
  }
  return texts;
}

}  // namespace zelvik
