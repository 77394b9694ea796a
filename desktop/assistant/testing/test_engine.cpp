// Stands in for the agent and for Node.js in unit tests. It obeys one-line orders: as the agent, from its
// input; otherwise from the script that it is given, or from "version.txt" beside it for `--version`.

#include <fstream>
#include <iostream>
#include <thread>

#include "base/clock.h"
#include "base/encoding.h"
#include "platform/environment.h"

namespace zelvik {
namespace {

void obey(const std::string& order) {
  const std::string verb = order.substr(0, order.find(' '));
  const std::string rest = order.substr(std::min(order.size(), verb.size() + 1));
  if (verb == "say") std::cout << percent_decode(rest) << std::endl;
  if (verb == "complain") std::cerr << percent_decode(rest) << std::endl;
  if (verb == "variable") std::cout << platform::get_env(rest).value_or("unset") << std::endl;
  if (verb == "folder") std::cout << to_utf8(fs::current_path().filename()) << std::endl;
  if (verb == "record-input") std::ofstream{path_from_utf8(rest)} << std::cin.rdbuf();
  if (verb == "hang") std::this_thread::sleep_for(5min);
  if (verb == "exit") platform::exit_process(std::stoi(rest));
}

}  // namespace
}  // namespace zelvik

int main() {
  using namespace zelvik;
  const std::string role = platform::program_arguments().at(0);
  const fs::path folder = platform::current_program().parent_path();
  std::ifstream script{role == "--version" ? folder / "version.txt" : path_from_utf8(role)};
  std::istream& orders = role == "app-server" ? std::cin : script;
  for (std::string order; std::getline(orders, order);) obey(order);
}
