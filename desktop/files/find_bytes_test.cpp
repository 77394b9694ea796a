#include "desktop/files/find_bytes.h"

#include <gtest/gtest.h>

#include <string>

namespace zelvik::files {
namespace {

// Against the standard searches, for every length up to a few strides and every place of the bytes
// sought, so that each edge of the wide steps and of the byte-wise rest is crossed.
TEST(FindBytes, AnswersAsTheStandardSearchesDo) {
  for (std::size_t size = 0; size <= 140; ++size) {
    const std::string text(size, 'x');
    EXPECT_EQ(find_last_byte(text, '\n'), std::string_view::npos) << size;
    for (std::size_t at = 0; at < size; ++at) {
      std::string one = text;
      one[at] = '\n';
      EXPECT_EQ(find_last_byte(one, '\n'), at) << size << " " << at;
      one[0] = '\n';
      EXPECT_EQ(find_last_byte(one, '\n'), at) << size << " " << at;

      std::string word = text + "ab";
      word.replace(at, 2, "ab");
      EXPECT_EQ(find_bytes(word, "ab"), word.find("ab")) << size << " " << at;
    }
  }
}

}  // namespace
}  // namespace zelvik::files
