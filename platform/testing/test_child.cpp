// The child of the process tests. Its first argument says what it does.

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ip/v6_only.hpp>
#include <cstdio>
#include <optional>
#include <string>
#include <thread>

#include "platform/environment.h"
#include "platform/process.h"

namespace {

// Out of line, so that no copy of the address is left where a leak check looks.
[[gnu::noinline]] void lose_memory() { static_cast<void>(new std::string(100, 'x')); }

}  // namespace

int main() {
  using namespace zelvik;
  const auto arguments = platform::program_arguments();
  const std::string& role = arguments.at(0);
  const auto print = [](const std::string& line) { std::printf("%s\n", line.c_str()); };

  if (role == "report") {
    for (const std::string& argument : arguments) print(argument);
    print(platform::get_env("ZELVIK_ADDED").value_or("unset"));
    print(platform::get_env("ZELVIK_REMOVED").value_or("unset"));
    print(to_utf8(fs::current_path().filename()));
    std::fputs("complaint", stderr);
    return 7;
  }
  if (role == "leak") {
    lose_memory();
    platform::exit_process(3);
  }
  if (role == "copy") {
    for (int byte = 0; (byte = std::getchar()) != EOF;) std::putchar(byte);
    return 0;
  }
  // Another program on a port: one that only IPv6 connections reach.
  std::optional<boost::asio::ip::tcp::acceptor> listener;
  boost::asio::io_context io;
  if (role == "listen-ipv6") {
    namespace ip = boost::asio::ip;
    listener.emplace(io, ip::tcp::v6());
    listener->set_option(ip::v6_only{true});
    listener->bind({ip::address_v6::any(), static_cast<std::uint16_t>(std::stoi(arguments.at(1)))});
    listener->listen();
  }
  print("ready");
  std::fflush(stdout);
  std::this_thread::sleep_for(5min);
}
