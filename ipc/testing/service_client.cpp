// The desktop's own request path on a command line, for the tests and drills that ask the service as the
// desktop does. Each line of standard input is a request, such as {"cmd":"status"}; each line of standard
// output answers one: the service's answer, or {"ok":false,"error":…} with the whole chain of causes,
// and beside it `ms`, the milliseconds that the exchange took.

#include <chrono>
#include <cstdio>
#include <iostream>
#include <string>

#include "base/json.h"
#include "ipc/client.h"

int main() {
  using namespace zelvik;
  for (std::string line; std::getline(std::cin, line);) {
    const auto asked = std::chrono::steady_clock::now();
    OrderedJson answer;
    try {
      const ipc::Request request = ipc::parse_envelope(R"({"proof":"","req":)" + line + "}").req;
      answer = encode(ipc::service_request(request));
    } catch (const std::exception& error) {
      answer = encode(ipc::Response::failure(chain_of(error)));
    }
    answer["ms"] =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - asked).count();
    std::fputs((compact(answer) + "\n").c_str(), stdout);
    std::fflush(stdout);
  }
}
