// The built pellix killed with SIGKILL before each of its system calls in turn,
// and before each call of the pellix-command copies and deletes it starts: the
// whole service at once (as `systemctl kill -s KILL` does), or the run alone (as
// the OOM killer does, the command it waits for going on). After every kill the
// directory must hold what the kill allows, and a later run must do the day's
// work as if nothing had happened.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <ctime>
#include <map>
#include <optional>
#include <set>

#include "tests/crash/syscall_steps.h"
#include "tests/support/child_run.h"
#include "tests/support/temp_tree.h"

namespace pellix::testing {
namespace {

const std::string kPellix = PELLIX_PATH;

std::string today() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[16];
  std::strftime(text, sizeof text, "%m-%d-%Y", &local);
  return text;
}

const std::string kOldLog = "01-02-2026\r\n     No changes today.\r\n";
const std::string kOldOne = "old screen one\r\n";
const std::string kNewOne = "new screen one\r\n";
const std::string kOldThree = "old screen three\r\n";
const std::string kFour = "screen four\r\n";

std::string big_screen() {
  std::string big(200 * 1024, '\0');
  for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>('A' + i % 26);
  return big;
}

// Three due commands, one for each of three records, around a record that is
// not due: a copy of a small screen, a copy of a screen of many buffers, and a
// delete. The log holds an earlier account.
struct Day {
  std::string date = today();
  std::string big = big_screen();

  void lay_out(const TempTree& tree) const {
    tree.write("pellix.CFG", "live\r\nscreens\r\nON\r\n");
    tree.write("post.dat", date + ",12-31-2099,ONE.TXT,S1.TXT\r\n" +
                               "01-01-1980,12-31-2099,TWO.TXT,S2.TXT\r\n" + date +
                               ",12-31-2099,BIG.TXT,S3.TXT\r\n" + "01-01-1980," + date +
                               ",FOUR.TXT,S4.TXT\r\n");
    tree.write("PELLIX.LOG", kOldLog);
    tree.write("screens/ONE.TXT", kNewOne);
    tree.write("screens/BIG.TXT", big);
    tree.write("live/S1.TXT", kOldOne);
    tree.write("live/S3.TXT", kOldThree);
    tree.write("live/S4.TXT", kFour);
  }
  // The date line and the three entry lines, one line each.
  std::vector<std::string> account() const {
    return {date + "\r\n", "     copy screens\\ONE.TXT live\\S1.TXT\r\n",
            "     copy screens\\BIG.TXT live\\S3.TXT\r\n", "     del live\\S4.TXT\r\n"};
  }
  std::string whole_account() const {
    std::string text;
    for (const std::string& line : account()) text += line;
    return text;
  }
};

// The files a run leaves once the day's work is done.
std::set<std::string> files_after_the_work(const std::set<std::string>& before) {
  std::set<std::string> after = before;
  after.erase("live/S4.TXT");
  return after;
}

// What is wrong with the directory after a kill, or empty. `run` tells how many
// commands had started and ended by then.
std::string problems_after_kill(const TempTree& tree, const Day& day, const StepRun& run,
                                const std::set<std::string>& before) {
  std::string p;
  const auto expect = [&](bool ok, const std::string& what) {
    if (!ok) p += " " + what + ";";
  };
  // The log: the earlier account, then whole lines of this run's account in order.
  const std::string log = tree.read("PELLIX.LOG").value_or("<none>");
  expect(log.starts_with(kOldLog), "the earlier account is not kept whole");
  std::string rest = log.starts_with(kOldLog) ? log.substr(kOldLog.size()) : "";
  int lines = 0;
  for (const std::string& line : day.account()) {
    if (!rest.starts_with(line)) break;
    rest.erase(0, line.size());
    ++lines;
  }
  expect(rest.empty(), "the log goes on with \"" + rest + "\", not a whole line of the account");
  // Every record whose command had ended has its entry line, but possibly the
  // one whose command ended last, when the kill came before its line; none for a
  // command that had not ended. A command starts only after the lines before it.
  const int entries = lines > 0 ? lines - 1 : 0;
  if (run.started > 0) expect(lines > 0, "a command ran before the date line was written");
  expect(entries >= run.started - 1, "an entry line of an earlier command is missing");
  expect(entries >= run.ended - 1, "entry lines of more than the last ended command are missing");
  expect(entries <= run.ended, "an entry line for a command that had not ended");

  // Each screen is the old or the new one in full; the new one once its command
  // ended, the old one while its command had not started.
  const auto screen = [&](const std::string& name, int command,
                          const std::optional<std::string>& old_one,
                          const std::optional<std::string>& new_one) {
    const std::optional<std::string> now = tree.read("live/" + name);
    const bool is_old = now == old_one;
    const bool is_new = now == new_one;
    expect(is_old || is_new, name + " is neither the old screen nor the new one in full (" +
                                 std::to_string(now ? now->size() : 0) + " bytes)");
    if (run.ended >= command) expect(is_new, name + " is not the new screen after its command");
    if (run.started < command) expect(is_old, name + " changed before its command started");
  };
  screen("S1.TXT", 1, kOldOne, kNewOne);
  screen("S3.TXT", 2, kOldThree, day.big);
  screen("S4.TXT", 3, kFour, std::nullopt);

  // Nothing else: no temporary file, no report (nothing failed).
  std::set<std::string> allowed = before;
  std::set<std::string> left = tree.files();
  left.erase("live/S4.TXT");
  allowed.erase("live/S4.TXT");
  // A copy killed between linking its new file in and renaming it over the
  // screen leaves the file under a temporary name, which no wildcard selects and
  // the next copy into live/ removes (the later run shows it).
  for (const std::string& file : left) {
    if (!allowed.count(file) && !file.starts_with("live/.pellix-new-"))
      p += " " + file + " is left behind;";
  }
  return p;
}

// A later run, neither traced nor killed, after whatever the kill left.
std::string problems_of_a_later_run(const TempTree& tree, const Day& day,
                                    const std::set<std::string>& before) {
  const std::string log_before = tree.read("PELLIX.LOG").value_or("");
  const ChildRun later = run_child(kPellix, {}, {.directory = tree.root(), .timeout_seconds = 20});
  std::string p;
  if (later.status != 0) p += " the later run ended with " + std::to_string(later.status) + ";";
  if (tree.read("pellix.err")) p += " the later run wrote an error report;";
  if (tree.read("PELLIX.LOG") != log_before + day.whole_account())
    p += " the later run's account is not the whole account;";
  if (tree.read("live/S1.TXT") != kNewOne || tree.read("live/S3.TXT") != day.big)
    p += " the later run did not copy the screens;";
  if (tree.files() != files_after_the_work(before)) p += " the later run left other files;";
  return p;
}

struct Sweep {
  KillWhom whom;
  const char* name;
};

class KilledRunTest : public ::testing::TestWithParam<Sweep> {};

TEST_P(KilledRunTest, LeavesTheAccountOfEveryEndedCommandAndWholeScreens) {
  const Sweep sweep = GetParam();
  const auto started = std::chrono::steady_clock::now();
  const Day day;

  // The run without a kill: how many calls it makes, and that it does the work.
  TempTree plain;
  day.lay_out(plain);
  const std::set<std::string> before = plain.files();
  const StepRun whole = run_stepped(kPellix, {}, {.directory = plain.root()});
  if (!whole.traced) GTEST_SKIP() << "ptrace is refused here";
  ASSERT_EQ(whole.status, 0);
  ASSERT_EQ(whole.started, 3);
  ASSERT_EQ(whole.ended, 3);
  ASSERT_EQ(plain.read("PELLIX.LOG"), kOldLog + day.whole_account());
  ASSERT_EQ(plain.files(), files_after_the_work(before));
  if (today() != day.date) GTEST_SKIP() << "the day changed during the test";

  int in_commands = 0;
  const std::vector<uint64_t> points = kill_points(whole);
  for (const uint64_t n : points) {
    TempTree tree;
    day.lay_out(tree);
    const StepRun run =
        run_stepped(kPellix, {}, {.directory = tree.root(), .kill_before = n, .whom = sweep.whom});
    ASSERT_TRUE(run.killed) << "the run made fewer changes than without a kill: " << n;
    in_commands += run.killed_in_child;
    std::string wrong = problems_after_kill(tree, day, run, before);
    if (wrong.empty()) wrong = problems_of_a_later_run(tree, day, before);
    ASSERT_EQ(wrong, "") << "killed at point " << n << " (call " << run.killed_at << ")"
                         << (run.killed_in_child ? " (a command's)" : " (the run's)") << ", "
                         << run.started << " commands started, " << run.ended << " ended";
  }
  print_sweep(std::string("run, ") + sweep.name + " killed", points, whole,
              std::to_string(in_commands) + " in the commands", started);
}

INSTANTIATE_TEST_SUITE_P(Kills, KilledRunTest,
                         ::testing::Values(Sweep{KillWhom::everything, "everything"},
                                           Sweep{KillWhom::program, "the run alone"}),
                         [](const auto& info) {
                           return std::string(info.param.whom == KillWhom::everything
                                                  ? "Everything"
                                                  : "TheRunAlone");
                         });

// A build whose runtime makes calls of its own that the tracer cannot tell from
// the program's: a sanitizer's (its reports, its leak check), or the coverage
// counts written out at the end (PELLIX_COVERAGE_BUILD, from tests/crash/).
#if defined(__SANITIZE_ADDRESS__) || defined(PELLIX_COVERAGE_BUILD)
constexpr bool kInstrumented = true;
#elif defined(__has_feature)
constexpr bool kInstrumented = __has_feature(address_sanitizer);
#else
constexpr bool kInstrumented = false;
#endif

// The dry run of the same day, normal and ending in the error trap (an empty line
// after the last record): the only calls that may change anything are the writes
// of its report and its line to standard output and standard error, and its
// exit; no command is started, and every file keeps its bytes.
TEST(DryRunCalls, ChangeNothingButTheirOwnOutput) {
  const Day day;
  for (const bool failing : {false, true}) {
    TempTree tree;
    day.lay_out(tree);
    if (failing) tree.write("post.dat", *tree.read("post.dat") + "\r\n");
    std::map<std::string, std::string> before;
    for (const std::string& file : tree.files()) before[file] = *tree.read(file);
    const StepRun whole = run_stepped(kPellix, {"-n"}, {.directory = tree.root()});
    if (!whole.traced) GTEST_SKIP() << "ptrace is refused here";
    EXPECT_EQ(whole.status, failing ? 62 : 0);
    EXPECT_EQ(whole.started, 0);
    // An instrumented build's runtime makes calls of its own (see kInstrumented).
    for (const StepRun::Call& call : kInstrumented ? std::vector<StepRun::Call>{} : whole.changing) {
      const bool output =
          (call.number == SYS_write || call.number == SYS_writev) && call.to_standard_output;
      EXPECT_TRUE(output || call.number == SYS_exit_group)
          << "call " << call.number << " on " << call.first;
    }
    EXPECT_FALSE(whole.changing.empty());
    std::map<std::string, std::string> after;
    for (const std::string& file : tree.files()) after[file] = *tree.read(file);
    EXPECT_EQ(after, before);
  }
}

// A slow interpreter: the command numbered STOP_AT holds, its pid in `held`,
// until it is killed; the others are pellix-command's.
const char* const kSlowInterpreter =
    "#!/bin/sh\n"
    "n=$(( $(cat commands 2>/dev/null || echo 0) + 1 ))\n"
    "echo $n >commands\n"
    "if [ \"$n\" = \"$STOP_AT\" ]; then echo $$ >held.new; mv held.new held; exec sleep 60; fi\n"
    "exec \"$INTERPRETER\" \"$@\"\n";

// SIGKILL while the run waits for its second or third command: the log holds
// the date line and the entry line of each record before it.
class KilledDuringACommandTest : public ::testing::TestWithParam<int> {};

TEST_P(KilledDuringACommandTest, LogHoldsEveryEarlierRecord) {
  const int held = GetParam();
  const Day day;
  TempTree tree;
  day.lay_out(tree);
  tree.write("slow.sh", kSlowInterpreter);
  ASSERT_EQ(chmod(tree.path("slow.sh").c_str(), 0755), 0);
  const pid_t run = fork();
  ASSERT_GE(run, 0);
  if (run == 0) {
    const int null = open("/dev/null", O_RDWR);
    if (null < 0 || dup2(null, 0) < 0 || dup2(null, 1) < 0 || dup2(null, 2) < 0 ||
        chdir(tree.root().c_str()) != 0) {
      _exit(127);
    }
    setenv("COMSPEC", tree.path("slow.sh").c_str(), 1);
    setenv("STOP_AT", std::to_string(held).c_str(), 1);
    setenv("INTERPRETER", PELLIX_COMMAND_PATH, 1);
    execl(kPellix.c_str(), kPellix.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  std::optional<std::string> holder;
  for (int i = 0; i < 1000 && !holder; ++i) {
    usleep(10'000);
    holder = tree.read("held");
  }
  kill(run, SIGKILL);
  int wstatus = 0;
  waitpid(run, &wstatus, 0);
  ASSERT_TRUE(holder) << "the command " << held << " was not reached";
  kill(std::stoi(*holder), SIGKILL);
  EXPECT_TRUE(WIFSIGNALED(wstatus) && WTERMSIG(wstatus) == SIGKILL);

  std::string expected = kOldLog;
  const std::vector<std::string> account = day.account();
  for (int line = 0; line < held; ++line) expected += account[static_cast<size_t>(line)];
  EXPECT_EQ(tree.read("PELLIX.LOG"), expected);
}

INSTANTIATE_TEST_SUITE_P(Commands, KilledDuringACommandTest, ::testing::Values(2, 3),
                         [](const auto& info) {
                           return info.param == 2 ? "Second" : "Third";
                         });

}  // namespace
}  // namespace pellix::testing
