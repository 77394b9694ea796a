// What the relay delivers, a frame a line. The first character of a line says how far it is let in:
//   m  as a message of the paired phone
//   e  sealed, in that phone's session
//   h  sealed, as the hello of a phone that has scanned the code
// Any other line is a frame of the relay's own.

#include "base/text.h"
#include "desktop/remote/testing/fixture.h"
#include "tests/drill/fuzz/fuzz.h"

namespace zelvik {
namespace remote {
namespace {

class Desktop final : public RemoteTest {
 public:
  Desktop() {
    phone.id = "0123456789abcdef";
    go_online();
    pair(phone);
  }

  void receive(std::string_view lines) {
    remote.runtime.with([&](Runtime& runtime) {
      runtime.connection.sessions[phone.id] = {.receive_key = key_, .send_key = key_};
      runtime.offer = PairOffer{.secret = key_, .expires = clock.unix_seconds() + 1};
    });
    counter_ = 0;
    // If a frame ends the connection, this waits for longer than libFuzzer allows.
    for (const std::string_view line : split_lines(lines)) link->deliver(frame_for(line));
    require(remote.stored.get().phones.size() == 1, "only the user pairs and removes phones");
  }

 private:
  std::string frame_for(std::string_view line) {
    if (line.starts_with('m')) return from_phone(line.substr(1));
    if (line.starts_with('e')) return sealed("e", key_, counter_++, line.substr(1));
    if (line.starts_with('h')) return sealed("pair-hello", pair_key_, 0, line.substr(1));
    return std::string{line};
  }

  std::string from_phone(std::string_view message) const {
    return fmt::format(R"({{"t":"from","from":"{}","m":{}}})", phone.id, message);
  }

  std::string sealed(const char* kind, std::string_view key, std::uint64_t counter,
                     std::string_view text) const {
    return from_phone(fmt::format(R"({{"k":"{}","n":{},"c":"{}"}})", kind, counter,
                                  base64url_encode(seal_frame(key, counter, text))));
  }

  void TestBody() override {}

  const std::string key_ = std::string(aead_key_size, 'k');
  const std::string pair_key_ = hkdf_sha256(key_, "", "zelvik-pair-v1", aead_key_size);
  std::uint64_t counter_ = 0;
};

}  // namespace
}  // namespace remote

void fuzz(std::string_view input) {
  // The fixture remembers every event and every answer, so it is replaced now and then.
  constexpr int inputs_per_desktop = 2000;
  // The last one stays: at the exit its threads would end after OpenSSL has.
  static auto& desktop = *new std::optional<remote::Desktop>;
  static int inputs = 0;
  if (inputs++ % inputs_per_desktop == 0) desktop.emplace();
  desktop->receive(input);
}

}  // namespace zelvik
