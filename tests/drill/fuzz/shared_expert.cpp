// The account server's answer to a share code, which another user filled in, picture and all.

#include <algorithm>

#include "base/image.h"
#include "base/text.h"
#include "desktop/skills/import.h"
#include "desktop/skills/store.h"
#include "tests/drill/fuzz/fuzz.h"

namespace zelvik {
namespace {

constexpr std::size_t stored_avatar_side = 256;

bool is_marker(std::string_view line) { return trim(line) == "---"; }

}  // namespace

void fuzz(std::string_view input) {
  const std::optional<Json> reply = try_parse_json(input);
  if (!reply) return;
  const skills::SharedSkill shared = skills::read_shared_skill(*reply);

  require(skills::is_valid_slug(shared.folder) && !shared.folder.starts_with("sys-") &&
              !shared.folder.starts_with("personal-"),
          "the folder is a new one of the user's own");
  require(shared.skill.origin == skills::origin_imported, "an import is known as one");
  const std::string record = pretty(encode(shared.skill));
  require(pretty(encode(parse_record<skills::PersonalSkill>(record))) == record,
          "the record reads back as it was written");

  const std::string named = skills::set_skill_md_name(shared.instructions, shared.folder);
  const std::vector<std::string_view> lines = split_lines(named);
  const auto closing = std::find_if(lines.begin() + 1, lines.end(), is_marker);
  const auto names =
      std::count_if(lines.begin() + 1, closing, [](auto line) { return trim(line).starts_with("name:"); });
  require(is_marker(lines.front()) && names == 1 &&
              std::find(lines.begin() + 1, closing, "name: " + shared.folder) != closing,
          "the agent knows the skill by its folder's name, and by no other");

  if (shared.avatar) {
    const Image picture = decode_png(*shared.avatar);
    require(std::max(picture.width, picture.height) <= stored_avatar_side, "the picture is stored small");
  }
}

}  // namespace zelvik
