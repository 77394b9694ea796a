#include "platform/single_instance.h"

#include "base/channel.h"
#include "base/testing/helpers.h"

namespace zelvik::platform {
namespace {

using Arguments = SingleInstance::Arguments;

TEST(SingleInstance, ASecondStartHandsOverItsArgumentsUntilTheClaimIsDropped) {
  const std::string key = "test." + unique_name(1);
  Channel<Arguments> handed_over;
  const auto claim = [&](const Arguments& arguments) {
    return SingleInstance::claim(key, arguments,
                                 [&](Arguments second) { handed_over.send(std::move(second)); });
  };

  auto first = claim({"not handed to anybody"});
  ASSERT_TRUE(first);
  for (const Arguments& arguments : {Arguments{"--session", "会 话", ""}, Arguments{}}) {
    EXPECT_FALSE(claim(arguments));
    EXPECT_EQ(handed_over.receive_for(30s), arguments);
  }
  first.reset();
  EXPECT_TRUE(claim({}));
}

}  // namespace
}  // namespace zelvik::platform
