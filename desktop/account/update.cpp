#include "desktop/account/update.h"

#include "base/encoding.h"
#include "base/log.h"
#include "desktop/account/account_api.h"
#include "desktop/account/minisign.h"
#include "platform/environment.h"
#include "platform/files.h"
#include "platform/process.h"

namespace zelvik::account {
namespace {

constexpr Duration check_limit = 20s;
constexpr Duration install_limit = 300s;
constexpr Duration first_check_delay = 20s;
constexpr Duration check_interval = 6h;

UpdateStatus status_of(const std::optional<Release>& release) {
  if (!release) return {};
  return {.available = true,
          .version = release->version,
          .notes = release->notes,
          .date = display_date(release->pub_date.value_or(""))};
}

}  // namespace

Updater::Updater(AppState& state, ConnectionControl& connection, webshell::SystemUi& ui,
                 std::string public_key)
    : state_{state}, connection_{connection}, ui_{ui}, public_key_{std::move(public_key)} {}

UpdateStatus Updater::check_for_update(std::stop_token stop) const {
  std::string message;
  for (const auto& proxy : routes(state_)) {
    const UpdateFeed feed{state_, check_limit, proxy, stop};
    try {
      return status_of(feed.check());
    } catch (const std::exception& error) {
      // The user reads the words; what the system or the server said stays in the log.
      message = error.what();
      log::warn("update check failed (via_tunnel={}): {}", proxy.has_value(), chain_of(error));
    }
  }
  fail("检查更新失败：{}", message);
}

void Updater::store_unless_installing(const UpdateStatus& found) {
  const auto runtime = state_.runtime.lock();
  if (!runtime->update.installing) runtime->update = found;
}

UpdateStatus Updater::check_update() {
  const UpdateStatus found = check_for_update({});
  store_unless_installing(found);
  return found;
}

void Updater::update_check_task(Clock& clock, std::stop_token stop) {
  for (Duration wait = first_check_delay; clock.sleep(wait, stop); wait = check_interval) {
    if (const std::unique_lock idle{installing_, std::try_to_lock}) {
      std::error_code ignored;
      fs::remove_all(download_folder(), ignored);  // The installer that brought this version.
    }
    if (state_.account.get()) check_in_background(stop);
  }
}

void Updater::check_in_background(std::stop_token stop) {
  try {
    const UpdateStatus found = check_for_update(stop);
    if (found.available) log::info("update available: {}", *found.version);
    store_unless_installing(found);
  } catch (const std::exception& error) {
    log::warn("update check failed: {}", chain_of(error));
    state_.runtime.lock()->update.error = error.what();
  }
}

void Updater::install_update() {
  const std::unique_lock only_one{installing_, std::try_to_lock};
  if (!only_one) fail("更新正在进行中");
  const UpdateFeed feed{state_, install_limit, local_proxy(state_)};
  const auto release = feed.check();
  if (!release) fail("已经是最新版本");

  std::string installer;
  try {
    installer = download_and_verify(feed, *release);
  } catch (const std::exception& error) {
    give_up(fmt::format("下载更新失败：{}", error.what()));
  }

  state_.runtime.lock()->update.stage = "install";
  connection_.stop_connection();
  log::info("installing update {}", release->version);
  try {
    start_installer(installer);
  } catch (const std::exception& error) {
    log::warn("update install failed: {}", chain_of(error));
    give_up(dynamic_cast<const DiskFull*>(&error) != nullptr
                ? "安装更新失败：磁盘满了，安装包没能存下。请清理出一些空间后再试"
                : "安装更新失败：安装包没能存下或没能启动。稍后再试；还不行就联系管理员");
  }
  ui_.exit_now(0);
}

std::string Updater::download_and_verify(const UpdateFeed& feed, const Release& release) {
  if (public_key_.empty()) fail("这个版本没有配置更新公钥，无法校验安装包");
  log::info("downloading update {}", release.version);
  state_.runtime.with([](RuntimeState& runtime) {
    UpdateStatus& status = runtime.update;
    status = {status.available, status.version, status.notes, status.date, true, "download"};
  });
  std::string installer =
      feed.download(release, [&](std::uint64_t downloaded, std::optional<std::uint64_t> total) {
        const auto runtime = state_.runtime.lock();
        runtime->update.downloaded = downloaded;
        runtime->update.total = total;
      });

  log::info("update downloaded");
  state_.runtime.lock()->update.stage = "verify";
  verify_minisign(base64_decode(public_key_), installer, release.signature);
  return installer;
}

// Silently, and then the installer starts the new version with whatever follows /RUN.
void Updater::start_installer(std::string_view installer) const {
  const fs::path path = download_folder() / platform::program_file_name("Zelvik-setup");
  platform::create_folder(download_folder());
  platform::write_file(path, installer, platform::Access::owner_only);
  fs::permissions(path, fs::perms::owner_all);

  std::vector<std::string> arguments = platform::program_arguments();
  arguments.insert(arguments.begin(), {"/S", "/RUN"});
  platform::spawn_detached({path, arguments});
}

void Updater::give_up(std::string text) {
  state_.runtime.with([&](RuntimeState& runtime) {
    runtime.update.installing = false;
    runtime.update.stage.reset();
    runtime.update.error = text;
  });
  throw Error{std::move(text)};
}

}  // namespace zelvik::account
