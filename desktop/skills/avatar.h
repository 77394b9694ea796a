// An expert's picture: having one drawn, and bringing one to the size that is stored and shared.
#pragma once

#include "desktop/skills/skill.h"
#include "desktop/state/app_state.h"

namespace zelvik::skills {

/// A PNG larger than 256 x 256 becomes one of that size; anything else comes back as it is.
std::string normalize_avatar(std::string picture);
/// A picture as the account server sends it, normalised. Nothing unless it is the base64 of a PNG
/// that can be decoded.
std::optional<std::string> received_avatar(std::string_view base64);

/// Has the image model draw the person that the record describes. Answers the normalised picture.
std::string generate_avatar(const AppState& state, const PersonalSkill& skill);
/// Gives a skill a new picture, and answers its path.
fs::path draw_avatar(const AppState& state, std::string_view slug);

}  // namespace zelvik::skills
