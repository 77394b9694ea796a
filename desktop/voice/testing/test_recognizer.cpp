// Stands in for the recognizer child in unit tests. It obeys the lines of "script.txt" in the component
// folder, and then answers each request with "<id>:<number of samples>".

#include <thread>

#include "base/encoding.h"
#include "base/json.h"
#include "base/text.h"
#include "desktop/voice/protocol.h"
#include "platform/environment.h"
#include "platform/files.h"

int main() {
  using namespace zelvik;
  const auto arguments = platform::program_arguments();
  const fs::path folder = path_from_utf8(arguments.at(1));
  const auto input = platform::take_standard_input();
  const auto output = platform::take_standard_output();

  const std::string script = platform::read_file(folder / "script.txt");
  for (const std::string_view order : split_lines(script)) {
    if (order.starts_with("say ")) output->write(percent_decode(order.substr(4)) + '\n');
    if (order.starts_with("exit ")) platform::exit_process(*parse_integer<int>(order.substr(5)));
    if (order == "listen") voice::read_request(*input);
    if (order == "chatter") std::fputs(std::string(1 << 20, '.').c_str(), stderr);
    if (order == "hang") {
      platform::write_file(folder / "hanging", "");
      std::this_thread::sleep_for(5min);
    }
  }
  while (const auto request = voice::read_request(*input)) {
    const std::string text = fmt::format("{}:{}", request->id, request->samples.size());
    output->write(compact(Json{{"id", request->id}, {"text", text}}) + '\n');
  }
}
