/*
 * Carries out the dictation commands by moving sessions and the kept child through slots_. A start
 * registers a session and spawns run, which borrows the kept child, works without the lock, puts
 * the child back and then announces the outcome. Stop and release wait for that outcome, so they
 * must not hold slots_ meanwhile. Where both locks are taken, removal_ comes before slots_.
 */
#include "desktop/voice/state.h"

#include "base/log.h"
#include "desktop/voice/voice_files.h"

namespace zelvik::voice {
namespace {

/// Loading the model takes seconds, and keeping it takes hundreds of megabytes.
constexpr Duration idle_host_lifetime = 5min;

constexpr char already_listening[] = "已经在听了";

}  // namespace

VoiceState::VoiceState(const fs::path& data_dir, webshell::EventSink& events, const webshell::SystemUi& ui,
                       Equipment equipment)
    : component_{component_folder(data_dir)}, events_{events}, ui_{ui}, equipment_{std::move(equipment)} {}

std::uint64_t VoiceState::voice_start(const webshell::Caller& caller) {
  if (!voice_component_files(component_)) fail("not_installed");
  if (listening()) fail(already_listening);

  // Opening the microphone takes a while, and anything may happen meanwhile.
  const auto session = std::make_shared<VoiceSession>(++last_serial_, caller.window, equipment_, events_);
  // Locked only after the microphone is open, so a removal need not wait for that; the checks
  // above are therefore made again below.
  const std::scoped_lock not_removing{removal_};
  if (!voice_component_files(component_)) fail("not_installed");  // It was removed meanwhile.
  const auto slots = slots_.lock();
  if (slots->listening) fail(already_listening);
  if (!ui_.has_window(caller.window)) fail("窗口已经关了");

  // The new task first locks slots_, so it waits until the session is registered; a spawn that
  // throws leaves nothing registered.
  tasks_.spawn("voice session", [this, session] { run(session); });
  slots->listening = session;
  slots->unfinished.insert(session);
  log::info("voice #{} started", session->serial);
  return session->serial;
}

std::optional<std::string> VoiceState::voice_stop() {
  // The lock ends with this statement. Held longer, it would block finish_voice_session, and the
  // outcome would never come.
  const Session session = std::exchange(slots_.lock()->listening, nullptr);
  if (!session) return std::nullopt;
  log::info("voice #{} stop requested", session->serial);
  session->stop();
  const Outcome& outcome = session->await_outcome();
  if (outcome.error) throw Error{*outcome.error};
  return outcome.text;
}

void VoiceState::voice_cancel() {
  const Session session = std::exchange(slots_.lock()->listening, nullptr);
  if (!session) return;
  log::info("voice #{} cancelled", session->serial);
  session->cancel();
}

void VoiceState::voice_window_watch(const std::string& window) {
  const auto slots = slots_.lock();
  if (!slots->listening || slots->listening->window != window) return;
  log::info("voice #{} cancelled: window {} closed", slots->listening->serial, window);
  std::exchange(slots->listening, nullptr)->cancel();
}

void VoiceState::voice_remove() {
  const std::scoped_lock removing{removal_};
  release_component();  // Windows deletes no library that a process has loaded.
  delete_component(component_, equipment_.clock);
}

void VoiceState::release_component() {
  const std::set<Session> unfinished = slots_.lock()->unfinished;
  for (const Session& session : unfinished) session->abandon();
  for (const Session& session : unfinished) session->await_outcome();
  // A session that was just finishing may have put its child back before it announced its end.
  slots_.lock()->take_kept_host();
}

void VoiceState::run(const Session& session) {
  std::unique_ptr<VoiceHost> host = slots_.lock()->take_kept_host();
  const Outcome outcome = session->voice_session_task(host, component_);
  // This precedes the announcement, so whoever waits for the end finds the session gone from the
  // slots and its child kept.
  finish_voice_session(session, std::move(host));
  session->announce(outcome);
}

void VoiceState::finish_voice_session(const Session& session, std::unique_ptr<VoiceHost> host) {
  const auto slots = slots_.lock();
  // After a stop or cancel, another session may be listening already.
  if (slots->listening == session) slots->listening.reset();
  slots->unfinished.erase(session);
  if (!host || !host->host_still_running()) return;

  // Two overlapping dictations have a child each; the later one to finish replaces the other's
  // child and stops its timer.
  slots->take_kept_host();
  slots->kept_host = std::move(host);
  tasks_.spawn("voice idle timer", [this, timer = slots->idle_timer.get_token()] { drop_idle_host(timer); });
}

void VoiceState::drop_idle_host(std::stop_token timer) {
  equipment_.clock.sleep(idle_host_lifetime, timer);
  const auto slots = slots_.lock();
  // A stop may come between waking and the lock, and the child kept now may then be a newer one.
  if (!timer.stop_requested()) slots->take_kept_host();
}

std::unique_ptr<VoiceHost> VoiceState::Slots::take_kept_host() {
  std::exchange(idle_timer, std::stop_source{}).request_stop();
  return std::move(kept_host);
}

}  // namespace zelvik::voice
