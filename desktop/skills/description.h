// What a model or another user says about a skill, made fit for its record.
#pragma once

#include "desktop/skills/skill.h"

namespace zelvik::skills {

/// The text under a key; empty when there is none.
std::string text_of(const Json& object, std::string_view key);
/// The texts among the elements under a key.
std::vector<std::string> texts_of(const Json& object, std::string_view key);

/// Title, name, look, summary, triggers and the wished-for slug, as they are given, less the characters
/// that would hide text from the person who reads them.
PersonalSkill described_by(const Json& meta);
/// With those texts each made one line, single-spaced, and cut to its limit; a trigger word holds a few
/// words, and empty ones are dropped. So no text that someone else wrote can run off a card.
PersonalSkill within_limits(PersonalSkill skill);
/// What `within_limits` cuts from these texts, in words for the person who is about to take them.
std::vector<std::string> cut_by_limits(const PersonalSkill& given);

/// What the agent lists for a skill that someone else wrote, made of what the user is shown of it: its
/// summary and trigger words, or else its title or name.
std::string description_for(const PersonalSkill& skill);

/// Lower-case ASCII letters and digits, with one "-" for each run of anything else. May be empty.
std::string slugify(std::string_view text);
/// From the wished-for slug, or else from the title. May be empty.
std::string folder_name_for(const PersonalSkill& skill);

/// The present moment in UTC: as RFC 3339 for records, and as 14 digits for folder names.
std::string record_time();
std::string folder_time();

}  // namespace zelvik::skills
