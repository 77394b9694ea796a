#include "platform/system_proxy.h"

#include "base/text.h"

namespace zelvik::platform::detail {

std::string reg_failure_text(const std::vector<std::string>& arguments, const CommandResult& result) {
  // The tool writes in the console's code page, which shows as rubbish unless the text is ASCII.
  const std::string detail =
      is_utf8(result.errors) ? std::string{trim(result.errors)} : fmt::format("退出码 {}", result.exit_code);
  return fmt::format("reg {} 失败: {}", join(arguments, " "), detail);
}

}  // namespace zelvik::platform::detail
