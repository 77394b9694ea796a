// Turning a conversation into a skill. The front end writes the prompt; this reads the model's answer.
#pragma once

#include "desktop/skills/skill.h"
#include "desktop/state/app_state.h"
#include "webshell/event_sink.h"

namespace zelvik::skills {

/// Makes a new skill, or with `update` rewrites the method of the one with that slug.
/// Nothing is written before the whole answer has come.
PersonalSkill distill_skill(const AppState& state, webshell::EventSink& events, std::string_view prompt,
                            std::string_view model, const std::string& thread_id,
                            const std::optional<std::string>& update);

}  // namespace zelvik::skills
