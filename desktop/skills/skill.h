// A skill's record, as `zelvik.json` holds it and the front end receives it. Users know a skill as an expert.
#pragma once

#include "base/record.h"

namespace zelvik::skills {

/// Mirrored from the expert library, which alone may change or remove it.
inline constexpr std::string_view origin_system = "system";
/// Taken over by a share code. A skill that was distilled here has an empty origin.
inline constexpr std::string_view origin_imported = "imported";

inline constexpr std::size_t max_name_chars = 12;

struct PersonalSkill {
  /// The folder's name. Like `path`, `avatar` and `avatar_mtime` it is only true after `load_skill`.
  std::string slug;
  std::string title;
  std::string name;
  /// How the expert looks, in words; the avatar is drawn from it.
  std::string look;
  std::string summary;
  std::vector<std::string> triggers;
  std::string source_thread;
  std::string created;
  std::string path;
  std::optional<std::string> avatar;
  std::string origin;
  std::string from_user;
  std::string remote_id;
  std::string skill_sha256;
  std::string avatar_sha256;
  std::string meta_sha256;
  std::uint64_t avatar_mtime = 0;
  std::string updated;
  std::string share_code;
  std::string share_expires;
  bool submitted = false;

  bool is_system() const { return origin == origin_system; }

  static constexpr auto record() {
    using S = PersonalSkill;
    return Record{"PersonalSkill",
                  field("slug", &S::slug),
                  field("title", &S::title),
                  field("name", &S::name),
                  field("look", &S::look),
                  field("summary", &S::summary),
                  field("triggers", &S::triggers),
                  field("source_thread", &S::source_thread),
                  field("created", &S::created),
                  field("path", &S::path),
                  field("avatar", &S::avatar),
                  field("origin", &S::origin),
                  field("from_user", &S::from_user),
                  field("remote_id", &S::remote_id),
                  field("skill_sha256", &S::skill_sha256),
                  field("avatar_sha256", &S::avatar_sha256),
                  field("meta_sha256", &S::meta_sha256),
                  field("avatar_mtime", &S::avatar_mtime),
                  field("updated", &S::updated),
                  field("share_code", &S::share_code),
                  field("share_expires", &S::share_expires),
                  field("submitted", &S::submitted)};
  }
};

}  // namespace zelvik::skills
