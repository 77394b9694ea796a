/*
 * Sends a skill folder to the account server as one JSON package and notes the outcome in the
 * local record. Packages are built and codes normalized before a request goes out, so a local
 * refusal never reaches the server. The record is touched only after `control_call` has returned;
 * when that throws, the old note stays.
 */
#include "desktop/skills/sharing.h"

#include "base/encoding.h"
#include "base/json_texts.h"
#include "base/text.h"
#include "desktop/account/account_api.h"
#include "desktop/skills/avatar.h"
#include "desktop/skills/description.h"
#include "desktop/skills/store.h"
#include "platform/files.h"

namespace zelvik::skills {
namespace {

/// Without the characters that are easily mistaken for one another.
constexpr std::string_view code_alphabet = "23456789ABCDEFGHJKMNPQRSTVWXYZ";
constexpr std::size_t code_length = 6;

// Fields are picked one by one, so the rest of the record, such as `source_thread`, stays on this
// computer. Skills mirrored from the library are refused here, for every kind of upload.
std::string pack_skill_for_upload(const fs::path& folder) {
  const PersonalSkill skill = require_skill(folder);
  if (skill.is_system()) fail("这本来就是推荐专家");
  Json package = {{"avatar_b64", nullptr}, {"look", skill.look},
                  {"name", skill.name},    {"skill_md", read_skill_md(folder)},
                  {"slug", skill.slug},    {"summary", skill.summary},
                  {"title", skill.title},  {"triggers", skill.triggers}};
  if (auto picture = platform::try_read_file(folder / avatar_file))
    package["avatar_b64"] = base64_encode(normalize_avatar(std::move(*picture)));
  return compact(package);
}

/// What the server has done stands, whether or not it can be noted here.
void note_in_record(const fs::path& folder, const std::function<void(PersonalSkill&)>& change) {
  // Reads the record afresh, so the change is applied to what the folder holds after the request.
  std::optional<PersonalSkill> skill = read_skill_meta(folder);
  if (!skill) return;
  change(*skill);
  attempt([&] { write_skill_meta(folder, *skill); });
}

void note_share_code(const fs::path& folder, const std::string& code, const std::string& expires) {
  note_in_record(folder, [&](PersonalSkill& skill) {
    skill.share_code = code;
    skill.share_expires = expires;
  });
}

}  // namespace

Json submit_skill(const AppState& state, std::string_view slug) {
  const fs::path folder = skill_folder(state, slug);
  // Only this command tests for an imported skill; `issue_share_code` accepts one.
  if (require_skill(folder).origin == origin_imported)
    fail("这位是从朋友那儿导入的，不能以你的名义投稿到专家库；可以用分享码转给别人");
  Json reply = account::control_call(state, "/v1/experts/share", pack_skill_for_upload(folder));
  note_in_record(folder, [](PersonalSkill& skill) { skill.submitted = true; });
  return reply;
}

Json refresh_shared(const AppState& state, std::string_view slug) {
  return account::control_call(state, "/v1/experts/update", pack_skill_for_upload(skill_folder(state, slug)));
}

Json issue_share_code(const AppState& state, std::string_view slug) {
  const fs::path folder = skill_folder(state, slug);
  Json reply = account::control_call(state, "/v1/experts/code", pack_skill_for_upload(folder));
  note_share_code(folder, text_of(reply, "code"), text_of(reply, "expires_at"));
  return reply;
}

Json revoke_share_code(const AppState& state, std::string_view code, const std::optional<std::string>& slug) {
  // The code becomes part of the request's path, so nothing but six characters of the alphabet may
  // get through.
  const std::optional<std::string> normal = normalize_share_code(code);
  if (!normal) fail("分享码不对");
  Json reply = account::control_call(state, fmt::format("/v1/experts/code/{}/revoke", *normal), "{}");
  // An invalid slug is passed over silently, as the server has already revoked the code.
  if (slug && is_valid_slug(*slug)) note_share_code(skill_folder(state, *slug), "", "");
  return reply;
}

Json parse_share_code(const AppState& state, std::string_view text) {
  const std::optional<std::string> code = normalize_share_code(text);
  if (!code) fail("分享码是 6 位，比如 7K2-QMX");
  return without_hidden_text_in(account::control_call(state, "/v1/experts/code/" + *code));
}

std::optional<std::string> normalize_share_code(std::string_view text) {
  std::string code;
  for (const char c : text.substr(text.find_last_of("#=") + 1)) {
    // Among ASCII letters and digits only lower case letters sort from 'a' up, so this one test is
    // enough to choose what to convert.
    if (is_ascii_alnum(c)) code += c >= 'a' ? static_cast<char>(c - 'a' + 'A') : c;
  }
  if (code.size() != code_length || code.find_first_not_of(code_alphabet) != code.npos) return std::nullopt;
  return code;
}

}  // namespace zelvik::skills
