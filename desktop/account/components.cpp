/*
 * Fetches a component's signed manifest and brings the component's folder in line with it.
 * fetch_component_manifest asks the account's addresses in turn and lets accept_manifest check the
 * signature before the content is read. install_component_files takes that manifest, locks the
 * folder and runs an Install over the files in order: skip what is in place, download the rest,
 * unpack archives. Progress goes out through the event sink, and the first file that fails ends
 * the run.
 */
#include "desktop/account/components.h"

#include <set>

#include "base/log.h"
#include "base/with_reason.h"
#include "desktop/account/account_api.h"
#include "desktop/account/download.h"
#include "desktop/account/ed25519.h"
#include "platform/file_status.h"
#include "platform/files.h"

namespace zelvik::account {
namespace {

constexpr Duration manifest_limit = 20s;

/// A manifest that is not what the server should publish is the administrator's to mend; why it was
/// refused is the cause.
Manifest accept_manifest(const HttpReply& reply, const std::string& public_key, std::string_view label) {
  const std::optional<std::string> signature = header_value(reply.headers, "x-zelvik-signature");
  if (!signature) fail("{}清单没有签名，已拒绝", label);
  with_context(fmt::format("{}清单的签名对不上，已拒绝。请联系管理员", label),
               [&] { verify_profile_signature(public_key, reply.body, *signature); });
  return with_context(fmt::format("服务端发布的{}清单读不懂，没有下载。请联系管理员", label), [&] {
    Manifest manifest = parse_record<Manifest>(reply.body);
    // File names from the manifest become paths under the folder, so they must pass this check
    // before anything uses them.
    validate_engine_manifest(manifest.files);
    return manifest;
  });
}

/// Like the folder itself, its lock is shared by the whole process.
std::mutex& lock_of(const fs::path& folder) {
  static Guarded<std::map<fs::path, std::mutex>> locks;
  // The reference outlives the lock on the map. That works because std::map never moves its
  // elements and no entry is erased here.
  return (*locks.lock())[folder];
}

/// One run over a manifest.
struct Install {
  // These references are borrowed from install_component_files, so an Install must not outlive
  // that call.
  const ComponentSpec& spec;
  const Manifest& manifest;
  webshell::EventSink& events;
  const fs::path folder;
  const std::optional<std::string> proxy;
  const std::stop_token stop;

  ExpectedFile target_of(const EngineFile& file) const {
    return {folder / path_from_utf8(file.name), file.sha256, file.size};
  }

  /// What comes over the network: the file itself, or its archive.
  ExpectedFile plan_engine_file(const EngineFile& file) const {
    if (!file.compression) return target_of(file);
    // The archive lies beside its target, "x.dll.gz" for "x.dll", and is checked against its own
    // hash and size rather than those of the unpacked file.
    return {folder / path_from_utf8(file.name + ".gz"), file.download_sha256.value_or(""),
            file.download_size.value_or(0)};
  }

  void remove_stale_partials() const {
    std::set<fs::path> wanted;
    // Partials that this manifest would produce are kept, so that a download can resume. Those of
    // other files or older contents are removed.
    for (const EngineFile& file : manifest.files) wanted.insert(engine_partial_path(plan_engine_file(file)));
    platform::list_folder(folder, [&](const platform::FolderEntry& entry) {
      const fs::path path = folder / entry.name;
      if (to_utf8(path).ends_with(".part") && !wanted.contains(path) && platform::remove_file(path)) {
        log::info("removed stale partial {}", entry.name);
      }
      return true;
    });
  }

  ByteProgress reporter(const std::string& name, std::size_t index, std::uint64_t total_bytes) const {
    // The name is captured by value because the callback runs after this function has returned.
    return [=, this](std::uint64_t done) {
      events.emit(spec.event, DownloadProgress{name, index, manifest.files.size(), done, total_bytes});
    };
  }

  void download(const EngineFile& file, const ExpectedFile& plan, const ByteProgress& progress) const {
    try {
      download_component_file(file.url, plan, std::nullopt, progress, stop);
    } catch (const Error& error) {
      // The direct way comes first, and any failure of it, a wrong checksum included, leads to one
      // more try through the proxy.
      if (!proxy) throw;
      log::warn("{} {} direct download failed ({}); retrying through the proxy", spec.dir, file.name,
                error.chain());
      download_component_file(file.url, plan, proxy, progress, stop);
    }
  }

  void install(std::size_t index) const {
    const EngineFile& file = manifest.files[index];
    const ExpectedFile target = target_of(file);
    // The check is on the unpacked file, so a component that came as an archive is not downloaded
    // again once the archive is gone.
    if (is_in_place(target)) return log::info("{} {} already present, skipping", spec.dir, file.name);

    const ExpectedFile plan = plan_engine_file(file);
    with_reason(fmt::format("下载 {} 失败", file.name),
                [&] { download(file, plan, reporter(file.name, index, plan.size)); });
    if (file.compression) {
      with_reason(fmt::format("解压 {} 失败", file.name), [&] {
        // Unpacking reports as a stage of its own, with a marked name and the unpacked size as the
        // total.
        unpack_gzip(plan.path, target, reporter(file.name + "（解压中）", index, file.size));
      });
    }
    log::info("{} {} installed ({} bytes)", spec.dir, file.name, file.size);
  }
};

}  // namespace

Manifest fetch_component_manifest(const AppState& state, const ComponentSpec& spec) {
  const std::optional<Account> account = state.account.get();
  if (!account) fail("请先导入激活码");
  if (!account->public_key) fail("激活码里没有公钥，无法验证{}来源", spec.label);

  Error last{"没有可用的服务端地址"};
  for (const std::string& endpoint : account->endpoints) {
    HttpReply reply;
    try {
      reply = http_request({.url = endpoint_url(endpoint, fmt::format("{}/{}", spec.path, platform_name)),
                            .headers = {{"User-Agent", product::user_agent}},
                            .timeout = manifest_limit,
                            .max_body_bytes = max_answer_bytes});
    } catch (const Error& error) {
      last = error;
      continue;
    }
    // This stands outside the try block: a manifest that is refused ends the call, and no further
    // address is asked.
    if (reply.status == 200) return accept_manifest(reply, *account->public_key, spec.label);
    if (reply.status == 404) {
      log::warn("{}: nothing published for {}", spec.dir, platform_name);
      fail("服务端还没有发布这台电脑能用的{}，请联系管理员", spec.label);
    }
    // Other statuses move on. If one address answers 500 and the last one 503, the error tells of
    // the 503.
    last = status_error(reply.status);
  }
  throw last;
}

void install_component_files(const AppState& state, webshell::EventSink& events, const ComponentSpec& spec,
                             const Manifest& manifest, std::stop_token stop) {
  const fs::path folder = state.data_dir / spec.dir;
  // Taken before any file is looked at, so a second install waits and then finds the files in
  // place.
  const std::scoped_lock installing{lock_of(folder)};
  with_context(fmt::format("创建 {} 失败", folder), [&] { platform::create_folder(folder); });

  const Install run{spec, manifest, events, folder, local_proxy(state), std::move(stop)};
  // Cleaning up is optional; a failure here does not stop the install.
  attempt([&] { run.remove_stale_partials(); });
  for (std::size_t index = 0; index < manifest.files.size(); ++index) run.install(index);
}

}  // namespace zelvik::account
