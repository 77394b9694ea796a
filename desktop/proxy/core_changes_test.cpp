/*
 * Exercises CoreChanges against a core that the test itself plays: send() notes a value, then
 * blocks until release() lets one request through or the stop token fires. The hooks copy what was
 * answered and what is still pending into guarded fields, so a test can follow the sender's thread
 * from its own. Each test waits with `eventually` for a known state before it releases or drops,
 * because an ask made through std::async starts at no fixed moment.
 */
#include "desktop/proxy/core_changes.h"

#include <future>

#include "base/testing/helpers.h"

namespace zelvik::proxy {
namespace {

using enum ChangeOutcome;
using testing::ElementsAre;

/// A core that holds each request until the test lets one go, and refuses the value "refused".
class CoreChangesTest : public testing::Test {
 protected:
  void send(const std::string& value, std::stop_token stop) {
    // Noted before the wait, so that a test can see a request at the core while it is still held.
    sent.lock()->push_back(value);
    std::unique_lock lock{mutex_};
    // False only when a stop came and no release was left to take, so a release wins over a stop.
    if (!let_go_.wait(lock, stop, [&] { return released_ > 0; })) fail("stopped");
    --released_;
    lock.unlock();
    if (value == "refused") fail("refused");
  }

  void release() {
    std::scoped_lock lock{mutex_};
    ++released_;
    let_go_.notify_all();
  }

  std::vector<std::string> sent_now() const { return sent.get(); }

  Guarded<std::vector<std::string>> sent;
  /// The values that the core answered, those it refused with a "!".
  Guarded<std::vector<std::string>> answered;
  Guarded<std::optional<std::string>> pending;

 private:
  std::mutex mutex_;
  std::condition_variable_any let_go_;
  // Releases that no request has taken yet. As a count, one given before the request waits is not
  // lost.
  int released_ = 0;

 protected:
  // Keeps only a reference to `tasks`, so it can be built first; it is destroyed after `tasks`, as
  // is everything the hooks write to.
  CoreChanges<std::string> changes{
      "change",
      tasks,
      {.send = [this](const std::string& value, std::stop_token stop) { send(value, std::move(stop)); },
       .answered = [this](const std::string& value, const std::exception_ptr& failure,
                          bool) { answered.lock()->push_back(failure ? value + "!" : value); },
       .show = [this](const std::optional<std::string>& value) { pending.set(value); },
       .announce = [] {}}};
  Tasks tasks;
};

TEST_F(CoreChangesTest, OneRequestIsAtTheCoreAtATimeAndTheNextCarriesTheNewestValue) {
  // A is ask 1 and stays at the core, so B (2) and C (3) only replace the pending value. Once A is
  // answered, C is what is left to send.
  EXPECT_EQ(changes.ask("A", 10ms), unanswered);
  EXPECT_EQ(changes.ask("B", 10ms), unanswered);
  auto last = std::async([&] { return changes.ask("C", 30s); });
  // Without this wait the release could come before C is asked, and B would be sent.
  EXPECT_TRUE(eventually([&] { return pending.get() == "C"; }));
  EXPECT_THAT(sent_now(), ElementsAre("A"));

  release();
  EXPECT_TRUE(eventually([&] { return sent_now().size() == 2; }));
  EXPECT_THAT(sent_now(), ElementsAre("A", "C"));
  EXPECT_EQ(pending.get(), "C");
  release();
  EXPECT_EQ(last.get(), made);
  EXPECT_THAT(answered.get(), ElementsAre("A", "C"));
  EXPECT_EQ(pending.get(), std::nullopt);
}

TEST_F(CoreChangesTest, TheAskerLearnsOfARefusalAndAWishForTheValueInHandNeedsNoRequest) {
  auto refused = std::async([&] { return changes.ask("refused", 30s); });
  EXPECT_TRUE(eventually([&] { return !sent_now().empty(); }));
  release();
  EXPECT_EQ(error_of([&] { refused.get(); }), "refused");

  EXPECT_EQ(changes.ask("A", 10ms), unanswered);
  auto overtaken = std::async([&] { return changes.ask("B", 30s); });
  EXPECT_TRUE(eventually([&] { return pending.get() == "B"; }));
  auto again = std::async([&] { return changes.ask("A", 30s); });
  EXPECT_TRUE(eventually([&] { return pending.get() == "A"; }));
  // One answer settles asks 2 to 4: A went out as 2 and is again the newest wish, so its answer
  // counts for 4, while B's ask 3 is overtaken.
  release();
  EXPECT_EQ(overtaken.get(), ChangeOutcome::overtaken);
  EXPECT_EQ(again.get(), made);
  EXPECT_THAT(sent_now(), ElementsAre("refused", "A"));
  EXPECT_THAT(answered.get(), ElementsAre("refused!", "A"));
}

TEST_F(CoreChangesTest, TheEndOfTheConnectionCutsTheRequestShortAndForgetsTheRest) {
  EXPECT_EQ(changes.ask("A", 10ms), unanswered);
  auto waiting = std::async([&] { return changes.ask("B", 30s); });
  EXPECT_TRUE(eventually([&] { return pending.get() == "B"; }));
  // Drops asks 1 and 2. A's send then fails with "stopped", but a dropped ask is not reported, so
  // `answered` ends up with C alone.
  changes.drop();
  EXPECT_EQ(waiting.get(), unanswered);
  EXPECT_EQ(pending.get(), std::nullopt);

  // The next connection's changes go out as before.
  auto next = std::async([&] { return changes.ask("C", 30s); });
  // C is sent only after A's send has ended, so the release below cannot go to A.
  EXPECT_TRUE(eventually([&] { return sent_now().size() == 2; }));
  release();
  EXPECT_EQ(next.get(), made);
  EXPECT_THAT(sent_now(), ElementsAre("A", "C"));
  EXPECT_THAT(answered.get(), ElementsAre("C"));
}

}  // namespace
}  // namespace zelvik::proxy
