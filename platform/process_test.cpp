/*
 * Runs a helper program, test-child, whose first argument picks what it does, and checks what
 * comes back through pipes, exit codes and process counts. Limits of 60 s only keep a hung child
 * from blocking the run, while 0 ms and 50 ms are meant to expire. Tests that need a child already
 * at work wait for its first byte of output.
 */
#include "platform/process.h"

#include "base/testing/helpers.h"
#include "base/text.h"
#include "platform/environment.h"

namespace zelvik::platform {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;

fs::path test_child() { return current_program().parent_path() / program_file_name("test-child"); }

// A failed ASSERT here ends only this helper; the calling test goes on.
void await_ready(Child& child) {
  char first = 0;
  ASSERT_EQ(child.output->read({&first, 1}), 1u);
}

TEST(Process, PassesArgumentsEnvironmentAndFolderUnchanged) {
  const TempDir dir;
  fs::create_directory(dir / "工作");
  // Set in this process, so the child would inherit it if the nullopt below did not remove it; the
  // child then reports "unset".
  set_env("ZELVIK_REMOVED", "still here");

  const auto result =
      run_command({.program = test_child(),
                   .arguments = {"report", "", "两 个", R"(a"b\)", R"(c:\d e\)", "%PATH% & $x"},
                   .environment = {{"ZELVIK_ADDED", "值"}, {"ZELVIK_REMOVED", std::nullopt}},
                   .working_folder = dir / "工作"},
                  60s);

  EXPECT_THAT(split_lines(result.output), ElementsAre("report", "", "两 个", R"(a"b\)", R"(c:\d e\)",
                                                      "%PATH% & $x", "值", "unset", "工作"));
  EXPECT_EQ(result.errors, "complaint");
  EXPECT_EQ(result.exit_code, 7);
}

TEST(Process, LinesSurviveBytesThatAreNotUtf8AndAMissingLastLineEnd) {
  Child child{{test_child(), {"copy"}}};
  // The byte FF occurs nowhere in UTF-8, so it comes back as U+FFFD. "last" has no line end and is
  // delivered only when the stream finishes, which needs the reset of `input` below.
  child.input->write("one\n\xFFtwo\nlast");
  child.input.reset();

  std::vector<std::string> lines;
  read_lines(*child.output, [&](std::string line) { lines.push_back(std::move(line)); });
  EXPECT_THAT(lines, ElementsAre("one", "\uFFFDtwo", "last"));
  EXPECT_EQ(child.wait(), 0);
}

// Under AddressSanitizer, a program that ends at once is still checked for the memory that it lost.
TEST(Process, AnImmediateExitKeepsItsCodeOrReportsALeak) {
  const auto result = run_command({test_child(), {"leak"}}, 60s);
#if defined(__SANITIZE_ADDRESS__)
  EXPECT_THAT(result.errors, HasSubstr("LeakSanitizer"));
  EXPECT_NE(result.exit_code, 3);
#else
  EXPECT_EQ(result.exit_code, 3);
#endif
}

TEST(Process, DroppingAChildEndsItAndItsPipes) {
  std::optional<Child> child{std::in_place, Command{test_child(), {"linger"}}};
  await_ready(*child);
  EXPECT_EQ(child->wait_for(0ms), std::nullopt);
  // Moved out so that they outlive the child: its end must show as end of stream on one and as a
  // failed write on the other.
  const auto input = std::move(child->input);
  const auto errors = std::move(child->errors);

  child.reset();

  char byte = 0;
  EXPECT_EQ(errors->read({&byte, 1}), 0u);
  EXPECT_THROW(input->write("anybody there?"), Error);
}

TEST(Process, FailsForAMissingProgramAndForOneThatTakesTooLong) {
  EXPECT_THROW(Child({TempDir{} / "absent"}), Error);
  EXPECT_THAT(error_of([] { run_command({test_child(), {"linger"}}, 50ms); }), HasSubstr("did not end"));
}

TEST(Process, TerminatesOnlyTheProcessesOfThatVeryFile) {
  const TempDir dir;
  // The copy keeps the file name and differs only in its folder, so matching by name alone would
  // also end `namesake` and count 2.
  const fs::path copy = dir.path() / test_child().filename();
  fs::copy_file(test_child(), copy);
  Child ours{{copy, {"linger"}}};
  Child namesake{{test_child(), {"linger"}}};
  await_ready(ours);
  await_ready(namesake);

  EXPECT_EQ(terminate_processes_of(copy), 1u);
  EXPECT_TRUE(ours.wait_for(30s));
  EXPECT_FALSE(namesake.wait_for(0ms));
}

TEST(Process, ADetachedProgramGivesItsCodeOnlyWhenItEndsInTime) {
  EXPECT_EQ(spawn_detached({test_child(), {"report"}}, 60s), 7);

  const TempDir dir;
  const fs::path copy = dir.path() / test_child().filename();
  fs::copy_file(test_child(), copy);
  // Still running after 50 ms, so there is no code. Using a copy keeps the count below at 1,
  // whatever else runs test-child.
  EXPECT_EQ(spawn_detached({copy, {"linger"}}, 50ms), std::nullopt);
  EXPECT_EQ(terminate_processes_of(copy), 1u);
}

}  // namespace
}  // namespace zelvik::platform
