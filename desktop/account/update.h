// Finding and installing a newer version of the program.
#pragma once

#include "desktop/account/update_feed.h"
#include "desktop/state/connection_control.h"
#include "webshell/system_ui.h"

namespace zelvik::account {

class Updater {
 public:
  /// `public_key` is the base64 of a minisign public key file. While it is empty nothing is installed.
  Updater(AppState& state, ConnectionControl& connection, webshell::SystemUi& ui, std::string public_key);

  /// Answers what it found, and stores that unless an install is running.
  UpdateStatus check_update();
  /// Checks in the background until it is stopped.
  void update_check_task(Clock& clock, std::stop_token stop);

  /// Downloads and verifies the installer, disconnects, starts it and ends this process.
  void install_update();

 private:
  UpdateStatus check_for_update(std::stop_token stop) const;
  void store_unless_installing(const UpdateStatus& found);
  void check_in_background(std::stop_token stop);

  std::string download_and_verify(const UpdateFeed& feed, const Release& release);
  void start_installer(std::string_view installer) const;
  [[noreturn]] void give_up(std::string text);
  fs::path download_folder() const { return state_.data_dir / "update"; }

  AppState& state_;
  ConnectionControl& connection_;
  webshell::SystemUi& ui_;
  const std::string public_key_;
  std::mutex installing_;
};

}  // namespace zelvik::account
