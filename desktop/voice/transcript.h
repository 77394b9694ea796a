// The text of a dictation: the finished segments, and a guess at the one that is still being spoken.
#pragma once

#include <string>
#include <string_view>

namespace zelvik::voice {

class Transcript {
 public:
  /// Adds the text of a finished segment, in place of the guess at it.
  void commit(std::string_view piece);
  void guess(std::string_view piece);

  std::string text() const;
  bool empty() const { return committed_.empty() && tentative_.empty(); }

 private:
  std::string committed_;
  std::string tentative_;
};

}  // namespace zelvik::voice
