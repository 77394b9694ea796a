// A skill library in a scratch folder, with one scripted server as model service and account server.
#pragma once

#include "base/image.h"
#include "desktop/account/testing/fixtures.h"
#include "desktop/skills/library.h"
#include "desktop/skills/store.h"
#include "platform/files.h"

namespace zelvik::skills {

using account::Delivery;
using account::TestReply;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::StartsWith;

// Each event has the same name, so a reader has to go by the "type" inside the data. The empty
// line ends the event.
inline std::string event(const Json& data) { return "event: any\r\ndata: " + compact(data) + "\r\n\r\n"; }
inline std::string delta(std::string_view text) {
  return event({{"type", "response.output_text.delta"}, {"delta", text}});
}
inline TestReply streamed(std::string_view text) {
  return {.body = delta(text) + event({{"type", "response.completed"}})};
}
inline TestReply json_reply(const Json& body) { return {.body = compact(body)}; }

// One byte for each pixel, all 128: 2 x 3 takes 6 bytes.
inline std::string grey_png(std::size_t width, std::size_t height) {
  return encode_png({width, height, 1, 1, std::vector<std::uint8_t>(width * height, 128)});
}
/// The start of a GIF whose header claims 65535 x 65535 pixels.
inline std::string huge_gif() { return std::string{"GIF89a\xff\xff\xff\xff\x80\x00\x00", 13}; }

class SkillsTest : public account::AccountTest {
 protected:
  // Replaces the server of an earlier call, along with the requests it recorded. The server has to
  // exist first, since both the sign-in and the settings take its url.
  void serve(auto replies) {
    server.emplace(std::move(replies));
    sign_in_at({server->url()});
    state.settings.update([&](Settings& settings) {
      // model_address cuts "/v1//" to "/v1"; code that took base_url as it stands would ask for
      // another path.
      settings.assistant.base_url = server->url("/v1//");
      settings.assistant.api_key = " key ";
      settings.assistant.model = "configured";
    });
  }
  // A braced list has no type that the `auto` of serve could deduce, so this names the vector for
  // it.
  void reply_with(std::vector<TestReply> replies) { serve(std::move(replies)); }
  // The body of the request at `index`, counted from 0. Throws when the server has had fewer
  // requests.
  Json sent(std::size_t index) const { return parse_json(server->requests().at(index).body); }

  fs::path folder(std::string_view slug) const { return skills_dir(dir.path()) / path_from_utf8(slug); }
  // An absent file reads as "(missing)", so a test can compare for absence as it does for content.
  std::string file(std::string_view slug, const char* name) const {
    return platform::try_read_file(folder(slug) / name).value_or("(missing)");
  }

  void add_skill(std::string_view slug, std::string_view record = "{}") const {
    platform::create_folder(folder(slug));
    platform::write_file(folder(slug) / instructions_file, "old method");
    platform::write_file(folder(slug) / record_file, record);
  }

  /// Whatever is in the skills folder, sorted.
  std::set<std::string> folders() const {
    std::set<std::string> names;
    for (const fs::path& path : skill_folders(state)) names.insert(to_utf8(path.filename()));
    return names;
  }

  // Empty until serve runs, so sent may be called only after serve or reply_with.
  std::optional<account::TestHttpServer> server;
};

}  // namespace zelvik::skills
