// A parsed JSON text as the record reader needs it: repeated keys are kept, and a value can be
// traced back to its place in the text.
#pragma once

#include "base/json.h"

namespace zelvik::detail {

/// Of a value: its key, its first token, or its last (the closing bracket).
enum class JsonToken { key, first, last };

class JsonDocument {
 public:
  /// `text` must outlive the document.
  explicit JsonDocument(std::string_view text);

  const OrderedJson& root() const { return root_; }
  /// How many bytes of the text lie up to the end of that token. Slow: meant for error texts.
  std::size_t offset_after(const OrderedJson& value, JsonToken token) const;

 private:
  std::string_view text_;
  OrderedJson root_;
};

}  // namespace zelvik::detail
