#include "platform/single_instance.h"

#include <sys/socket.h>
#include <sys/un.h>

#include <thread>

#include "base/crypto.h"
#include "base/encoding.h"
#include "base/text.h"
#include "platform/environment.h"
#include "platform/linux/descriptor.h"

namespace zelvik::platform {
namespace {

constexpr std::size_t max_message_size = 64 * 1024;

/// An abstract address, which goes when its process does. Each home has its own instance.
sockaddr_un address_for(const std::string& key) {
  const std::string owner =
      fmt::format("{} {} {}", key, ::getuid(), *user_folder(UserFolder::application_data));
  const std::string name = "zelvik-" + to_hex(sha256(owner));
  sockaddr_un address{.sun_family = AF_UNIX};
  name.copy(address.sun_path + 1, name.size());
  return address;
}

/// Anybody may use an abstract address, so both ends check who the other is.
bool peer_is_this_user(const Descriptor& socket) {
  ucred peer{};
  socklen_t size = sizeof peer;
  return ::getsockopt(socket.get(), SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == ::getuid();
}

/// The message is a marker byte, so that it is never empty, and each argument behind a NUL.
void hand_over(const Descriptor& socket, const SingleInstance::Arguments& arguments) {
  if (!peer_is_this_user(socket)) fail("another user holds the single-instance address");
  std::string message = "!";
  for (const std::string& argument : arguments) message += '\0' + argument;
  checked([&] { return ::send(socket.get(), message.data(), message.size(), MSG_NOSIGNAL); });
}

class Listener final : public SingleInstance {
 public:
  Listener(Descriptor socket, std::function<void(Arguments)> on_second_start)
      : socket_{std::move(socket)}, on_second_start_{std::move(on_second_start)} {}

  ~Listener() override { ::shutdown(socket_.get(), SHUT_RDWR); }

 private:
  void serve() {
    for (;;) {
      const Descriptor client{::accept4(socket_.get(), nullptr, nullptr, SOCK_CLOEXEC)};
      if (client.get() == -1 && errno == EINVAL) return;
      if (peer_is_this_user(client)) attempt([&] { receive(client); });
    }
  }

  void receive(const Descriptor& client) {
    std::string message(max_message_size, '\0');
    message.resize(checked([&] { return ::recv(client.get(), message.data(), message.size(), 0); }));
    const auto pieces = split(message, '\0');
    if (!message.empty()) on_second_start_({pieces.begin() + 1, pieces.end()});
  }

  Descriptor socket_;
  std::function<void(Arguments)> on_second_start_;
  std::jthread thread_{[this] { serve(); }};
};

}  // namespace

std::unique_ptr<SingleInstance> SingleInstance::claim(const std::string& key, const Arguments& arguments,
                                                      std::function<void(Arguments)> on_second_start) {
  const sockaddr_un address = address_for(key);
  const auto* generic = reinterpret_cast<const sockaddr*>(&address);
  Descriptor socket{checked([] { return ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0); })};

  // Neither call succeeds in the moment in which another instance is starting or ending.
  for (int tries = 0; tries < 100; ++tries) {
    if (::bind(socket.get(), generic, sizeof address) == 0) {
      checked([&] { return ::listen(socket.get(), SOMAXCONN); });
      return std::make_unique<Listener>(std::move(socket), std::move(on_second_start));
    }
    if (::connect(socket.get(), generic, sizeof address) == 0) {
      hand_over(socket, arguments);
      return nullptr;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds{10});
  }
  fail_with_errno();
}

}  // namespace zelvik::platform
