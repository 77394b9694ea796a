/*
 * Decides whether the voice component is installed, installs it, and removes it when it is broken.
 * An install leaves its manifest in the folder as a record, and later checks compare the files
 * with that record, so they need no server. The record is written after the files, so a first
 * install that stops halfway does not count as installed.
 */
#include "desktop/voice/voice_files.h"

#include <algorithm>

#include "base/log.h"
#include "platform/file_status.h"
#include "platform/files.h"

namespace zelvik::voice {
namespace {

using account::EngineFile;
using account::Manifest;

constexpr char install_record[] = "installed.json";
constexpr int deletion_attempts = 10;
constexpr Duration deletion_pause = 300ms;

bool is_present(const fs::path& folder, const EngineFile& file) {
  const auto status = platform::try_file_status(folder / path_from_utf8(file.name));
  return status && status->size == file.size;
}

}  // namespace

bool voice_component_files(const fs::path& folder) {
  Manifest manifest;
  // The order matters: the record is parsed only once the four needed files exist, and it fills
  // `manifest` before the sizes are compared.
  return std::ranges::all_of(ComponentFiles{folder}.all(), platform::is_file) &&
         attempt([&] { manifest = parse_record<Manifest>(platform::read_file(folder / install_record)); }) &&
         std::ranges::all_of(manifest.files,
                             [&](const EngineFile& file) { return is_present(folder, file); });
}

MissingFiles missing_files(const fs::path& folder, const Manifest& manifest) {
  MissingFiles missing;
  for (const EngineFile& file : manifest.files) {
    if (is_present(folder, file)) continue;
    missing.names.push_back(file.name);
    // A file of size 100 with download size 40 and one of size 70 without any add up to 110.
    missing.download_bytes += file.download_size.value_or(file.size);
  }
  return missing;
}

void voice_install(const AppState& state, webshell::EventSink& events) {
  const fs::path folder = component_folder(state.data_dir);
  const Manifest manifest = account::fetch_component_manifest(state, account::voice_component);
  // Checked before installing: without one of these files, voice_component_files would stay false
  // even after a complete install.
  for (const fs::path& needed : ComponentFiles{folder}.all()) {
    const std::string name = to_utf8(needed.filename());
    if (std::ranges::count(manifest.files, name, &EngineFile::name) == 0) {
      fail("语音组件清单里少了 {}，联系管理员", name);
    }
  }
  account::install_component_files(state, events, account::voice_component, manifest);
  try {
    platform::write_file(folder / install_record, pretty(encode(manifest)));
  } catch (const Error& error) {
    fail("记录安装结果失败：{}", error.chain());
  }
  log::info("voice component {} installed", manifest.version);
}

void delete_component(const fs::path& folder, Clock& clock) {
  std::error_code error;
  for (int tried = 0; tried < deletion_attempts; ++tried) {
    // A folder that does not exist gives no error, so it counts as deleted at once.
    fs::remove_all(folder, error);
    if (!error) return;
    clock.sleep(deletion_pause);
  }
  fail("删不掉 {}：{}", folder, error.message());
}

std::string discard_broken_component(const fs::path& folder, const std::string& complaint) {
  std::error_code error;
  fs::remove_all(folder, error);
  if (error) log::warn("voice: removing broken component failed: {}", error.message());
  log::warn("voice component broken: {}", complaint);
  // The folder could not be removed, so the promise of a new download below is left out.
  if (error) return complaint;
  return fmt::format("语音组件好像坏了（{}），已经删掉，再点一次麦克风会重新下载", complaint);
}

}  // namespace zelvik::voice
