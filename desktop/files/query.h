// Matching what the user typed against the text of a message.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zelvik::files {

/// The text around a match, with "…" where it was cut.
struct Snippet {
  std::string text;
  /// Where the match begins, in characters.
  std::size_t start;
};

/// Case is ignored, and any run of white space stands for any other.
class Query {
 public:
  explicit Query(std::string_view text);

  /// The length of a match, in characters.
  std::size_t length() const { return folded_.size(); }

  /// The first match.
  std::optional<Snippet> find_in(std::string_view text) const;

  /// False only when no text of this JSON document can match. Far cheaper than parsing it.
  bool may_match_json(std::string_view json) const;

 private:
  std::u32string folded_;
  /// The stretches of the query that JSON writes as they are.
  std::vector<std::string> literals_;
};

}  // namespace zelvik::files
