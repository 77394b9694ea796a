#include "desktop/skills/avatar.h"

#include <span>

#include "base/encoding.h"
#include "base/image.h"
#include "base/text.h"
#include "desktop/skills/model_client.h"
#include "desktop/skills/store.h"

namespace zelvik::skills {
namespace {

constexpr std::size_t avatar_side = 256;
constexpr std::size_t keywords_in_prompt = 6;

std::string avatar_prompt(const PersonalSkill& skill) {
  const std::string keywords =
      join(std::span{skill.triggers}.first(std::min(skill.triggers.size(), keywords_in_prompt)), "、");
  const std::string_view name = trim(skill.name);
  const std::string_view look = trim(skill.look);
  return fmt::format(
      "「{}」这个场景负责人的头像，这位负责的是：{}{}。{}"
      "豆包那种头像风格：可爱日系插画，线条圆润柔和，大眼睛，淡彩配色，扁平带轻微渐变的上色，纯色浅底。"
      "只画一个人物，胸像，脸和上半身占画面主体，正面略侧，表情亲切自信。{}"
      "。只用一两件最能代表这个专业的小物件点明身份，拿在手里或戴在身上就行；"
      "不要桌子、不要场景、不要堆很多东西，整体简洁，缩小看也认得出。"
      "画面里不要出现任何文字、水印或 logo。",
      skill.title, trim(skill.summary).empty() ? skill.title : skill.summary,
      keywords.empty() ? "" : fmt::format("（关键词：{}）", keywords),
      name.empty() ? "" : fmt::format("名字叫{}。", name),
      look.empty() ? "发型和服装要有这个专业的感觉" : fmt::format("外形按这个来：{}", look));
}

/// The picture at most 256 pixels a side; nothing when it is no PNG that can be decoded.
std::optional<std::string> scaled_png(const std::string& picture) {
  std::optional<std::string> scaled;
  attempt([&] {
    const Image image = decode_png(picture);
    scaled = std::max(image.width, image.height) > avatar_side
                 ? encode_png(filling_square(image, avatar_side))
                 : picture;
  });
  return scaled;
}

}  // namespace

std::string normalize_avatar(std::string picture) { return scaled_png(picture).value_or(std::move(picture)); }

std::optional<std::string> received_avatar(std::string_view base64) {
  std::string picture;
  attempt([&] { picture = base64_decode(trim(base64)); });
  // The web view decodes whatever it is shown, and another format's header may claim any size.
  return scaled_png(picture);
}

std::string generate_avatar(const AppState& state, const PersonalSkill& skill) {
  const auto endpoint = assistant::model_endpoint(state.settings.snapshot().assistant);
  return normalize_avatar(generate_image(endpoint, avatar_prompt(skill)));
}

fs::path draw_avatar(const AppState& state, std::string_view slug) {
  const fs::path folder = skill_folder(state, slug);
  const PersonalSkill skill = require_skill(folder);
  if (skill.is_system()) fail("推荐专家的头像由后台管理");
  write_avatar(folder, generate_avatar(state, skill));
  return folder / avatar_file;
}

}  // namespace zelvik::skills
