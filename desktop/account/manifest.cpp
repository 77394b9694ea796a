/*
 * Refuses a component's file list at its first unusable entry. validate_engine_manifest() passes
 * the entries in order to validate_file(), which checks the form of names, digests and addresses,
 * not the files themselves.
 */
#include "desktop/account/manifest.h"

#include <algorithm>

#include "base/text.h"

namespace zelvik::account {
namespace {

constexpr std::size_t max_name_bytes = 72;
constexpr std::size_t sha256_digits = 64;

/// True when the name can only mean one file in the component's own folder.
bool is_plain_name(std::string_view name) {
  // The limit counts bytes, not characters. A name like "a..b" is refused as well.
  if (name.empty() || name.size() > max_name_bytes || name.starts_with('.') || contains(name, ".."))
    return false;
  while (!name.empty()) {
    const char32_t character = pop_char(name);
    // On Windows a colon can name a drive or a second stream of a file.
    if (character == '/' || character == '\\' || character == ':' || is_control(character)) return false;
  }
  return true;
}

bool is_sha256(std::string_view text) {
  return text.size() == sha256_digits && text.find_first_not_of("0123456789abcdefABCDEF") == text.npos;
}

void validate_file(const EngineFile& file) {
  if (!is_plain_name(file.name)) fail("引擎清单里的文件名不合法：{}", file.name);
  if (!is_sha256(file.sha256)) fail("引擎清单里的校验值不合法：{}", file.name);
  if (!file.url.starts_with("https://")) fail("引擎下载地址必须是 https：{}", file.url);
  if (!file.compression) return;
  if (*file.compression != "gzip") fail("不认识的压缩方式 {}（{}）", *file.compression, file.name);
  // An absent digest reads as empty text and fails the check for 64 digits.
  if (!is_sha256(file.download_sha256.value_or(""))) fail("压缩包的校验值不合法：{}", file.name);
  // Absent and zero count alike.
  if (file.download_size.value_or(0) == 0) fail("压缩包的大小缺失：{}", file.name);
}

}  // namespace

void validate_engine_manifest(const std::vector<EngineFile>& files) {
  if (files.empty()) fail("引擎清单是空的");
  std::ranges::for_each(files, validate_file);
}

}  // namespace zelvik::account
