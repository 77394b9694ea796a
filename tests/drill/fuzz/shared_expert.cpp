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

}  // namespace

void fuzz(std::string_view input) {
  const std::optional<Json> reply = try_parse_json(input);
  if (!reply) return;
  const skills::SharedSkill shared = skills::read_shared_skill(*reply);

  require(skills::is_valid_slug(shared.folder) && !shared.folder.starts_with("sys-") &&
              !shared.folder.starts_with("personal-"),
          "the folder is a new one of the user's own");
  require(shared.skill.origin == skills::origin_imported, "an import is known as one");
  // Compares texts, so a field that parse_record loses or changes on the way back shows as a
  // difference.
  const std::string record = pretty(encode(shared.skill));
  require(pretty(encode(parse_record<skills::PersonalSkill>(record))) == record,
          "the record reads back as it was written");

  // The folder as the import makes it, cut to the agent's limit.
  const std::string folder = skills::skill_name(shared.folder);
  // Builds the file under the folder's name and splits it again, so the checks see what a reader
  // of the file gets.
  const std::string named = skills::received_skill_md(folder, shared.instructions);
  const std::optional<skills::SkillMarkdown> read = skills::split_front_matter(named);
  require(read && read->body == shared.instructions.body,
          "the agent reads all of the sharer's text as the body");
  const std::vector<std::string_view> lines = split_lines(read->front_matter);
  // Trimming makes an indented "name:" count too, so a second name brought in by a line break is
  // noticed.
  const auto names = std::ranges::count_if(lines, [](auto line) { return trim(line).starts_with("name:"); });
  // The name stands as a JSON string: for the folder tea the line is name: "tea". Unlike the
  // count, this match takes the line untrimmed.
  require(names == 1 && std::ranges::find(lines, "name: " + compact(Json(folder))) != lines.end(),
          "the agent knows the skill by its folder's name, and by no other");

  if (shared.avatar) {
    const Image picture = decode_png(*shared.avatar);
    // The longer side decides: 256 by 100 passes, 100 by 257 does not.
    require(std::max(picture.width, picture.height) <= stored_avatar_side, "the picture is stored small");
  }
}

}  // namespace zelvik
