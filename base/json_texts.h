// Reading texts from JSON that a peer wrote.
#pragma once

#include <string>
#include <vector>

#include "base/json.h"
#include "base/text.h"

namespace zelvik {

/// The texts in the array under a key; other elements are skipped.
inline std::vector<std::string> texts_at(const Json& object, std::string_view key) {
  std::vector<std::string> texts;
  for (const Json& element : elements_at(object, key)) {
    if (element.is_string()) texts.push_back(element.get<std::string>());
  }
  return texts;
}

/// Every text in the value, keys aside, without the characters that would hide text from a reader.
inline Json without_hidden_text_in(Json value) {
  if (value.is_string()) return without_hidden_text(std::string_view{value.get_ref<const std::string&>()});
  if (value.is_structured()) {
    for (Json& element : value) element = without_hidden_text_in(std::move(element));
  }
  return value;
}

}  // namespace zelvik
