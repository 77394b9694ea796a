/*
 * Runs the lookup on a thread of its own and waits for the answer until the deadline. Addresses or
 * an error code come back through a channel that both threads share.
 */
#include "base/name_lookup.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <thread>

#include "base/channel.h"

namespace zelvik {
namespace {

using Resolver = boost::asio::ip::tcp::resolver;

struct Answer {
  std::vector<std::string> addresses;
  boost::system::error_code error;
};

Answer resolve(const std::string& host) {
  boost::asio::io_context context;
  Answer answer;
  // A failure goes to answer.error instead of being thrown, and leaves no entries. The port serves
  // just the call and is not part of the answer.
  for (const auto& entry : Resolver{context}.resolve(host, "443", Resolver::numeric_service, answer.error)) {
    answer.addresses.push_back(entry.endpoint().address().to_string());
  }
  return answer;
}

}  // namespace

std::vector<std::string> look_up_addresses(const std::string& host, const Deadline& deadline) {
  // The system's resolver cannot be interrupted, so a late one is left to finish on its own.
  const auto answers = std::make_shared<Channel<Answer>>();
  // Captures copies, since the thread may outlive this call and the caller's `host`.
  std::thread{[answers, host] { attempt([&] { answers->send(resolve(host)); }); }}.detach();
  // Rounded up, or the wait could end just before the deadline.
  const auto answer =
      answers->receive_for(std::chrono::ceil<Duration>(deadline.at - system_clock().now()), deadline.stop);
  if (!answer) throw TimedOut{};
  if (answer->error) throw Error{answer->error.message()};
  return answer->addresses;
}

}  // namespace zelvik
