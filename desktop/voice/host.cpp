#include "desktop/voice/host.h"

#include <algorithm>

#include "base/text.h"
#include "desktop/voice/speech_model.h"

namespace zelvik::voice {
namespace {

enum ExitCode { input_ended = 0, output_closed = 1, failed = 2, broken = 3 };

constexpr std::array languages{"auto", "zh", "en", "ja", "ko", "yue"};
constexpr int max_threads = 16;

fs::path folder_in(std::span<const std::string> arguments) {
  if (arguments.empty()) fail("缺少组件目录");
  if (arguments.front().empty()) fail("组件目录不对：cannot make an empty path absolute");
  std::error_code error;
  const fs::path folder = fs::absolute(path_from_utf8(arguments.front()), error);
  if (error) fail("组件目录不对：{}", error.message());
  return folder;
}

SpeechOptions parse_options(std::span<const std::string> arguments) {
  SpeechOptions options;
  for (std::size_t at = 0; at < arguments.size(); at += 2) {
    const std::string& name = arguments[at];
    const std::string value = at + 1 < arguments.size() ? arguments[at + 1] : "";
    if (name == "--lang") {
      if (std::ranges::count(languages, value) == 0) fail("--lang 不认识");
      options.language = value;
    } else if (name == "--threads") {
      options.threads =
          parse_integer<std::int32_t>(value.starts_with('+') ? value.substr(1) : value).value_or(0);
      if (options.threads < 1 || options.threads > max_threads) fail("--threads 要 1～16");
    } else {
      fail("不认识的参数 {}", name);
    }
  }
  return options;
}

SpeechModel load_model(const fs::path& folder, const SpeechOptions& options) try {
  return SpeechModel{ComponentFiles{folder}, options};
} catch (const Error& error) {
  throw BrokenComponent{error.chain()};
}

void write_line(platform::Pipe& output, const Json& line) try {
  output.write(compact(line) + '\n');
} catch (const Error& error) {
  fail("写结果失败：{}", error.chain());
}

ExitCode serve(std::span<const std::string> arguments, platform::Pipe& input, platform::Pipe& output) {
  const fs::path folder = folder_in(arguments);
  const SpeechModel model = load_model(folder, parse_options(arguments.subspan(1)));
  if (!attempt([&] { write_line(output, {{"ready", library_version}}); })) return output_closed;
  while (const auto request = read_request(input)) {
    write_line(output, {{"id", request->id}, {"text", model.recognize(request->samples)}});
  }
  return input_ended;
}

}  // namespace

int voice_host_main(std::span<const std::string> arguments) {
  const auto output = platform::take_standard_output();
  try {
    return serve(arguments, *platform::take_standard_input(), *output);
  } catch (const BrokenComponent& error) {
    attempt([&] { write_line(*output, {{"broken", true}, {"error", error.what()}}); });
    return broken;
  } catch (const std::exception& error) {
    attempt([&] { write_line(*output, {{"error", chain_of(error)}}); });
    return failed;
  }
}

}  // namespace zelvik::voice
