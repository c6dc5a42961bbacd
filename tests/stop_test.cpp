// A run the host asks to stop: on the simulated machine, a stop request at every
// step ends the run as a run that did not fail (no report, the log a whole
// prefix of the full account holding every command that ran, everything given
// back); a stop that comes while the error trap runs lets the trap finish. On the POSIX machine,
// SIGTERM and SIGHUP are the request: caught from start to release, the child gets the user's
// dispositions, and the machine waits for the child before it acts.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "host/posix/posix_console.h"
#include "host/posix/posix_process.h"
#include "host/posix/posix_video.h"
#include "host/sim/sim_machine.h"
#include "rotation/run_driver.h"
#include "tests/support/forked_child.h"
#include "tests/support/working_directory_test.h"
#include "tests/support/sim_reading.h"

namespace pellix::testing {
namespace {

constexpr host::Date kToday{2026, 12, 22};
const std::string kDate = "12-22-2026";

// What one run on a fresh simulated machine left.
struct Outcome {
  std::string log;     // "<none>" when the run made none
  std::string report;  // "<none>" when there is none
  std::vector<std::string> commands;
  std::string row5;  // the screen's fifth row, trailing spaces cut
  RunOutcome run;
  std::string err;  // standard error
};

// One run with `stop_after` looks before the host asks to stop (-1: never).
// `schedule` is the schedule file's bytes, or none at all.
Outcome run_stopped(int stop_after, const std::string* schedule,
                    const std::vector<host::Key>& keys = {}) {
  sim::SimMachine sim;
  sim.clock.set_date(kToday);
  sim.files.add_directory("C:\\LIVE");
  sim.files.add_file("C:\\PELLIX.CFG", "C:\\LIVE\r\nC:\\NEW\r\nON\r\n");
  if (schedule != nullptr) sim.files.add_file("C:\\POST.DAT", *schedule);
  sim.process.stop_after = stop_after;
  sim.console.keys.assign(keys.begin(), keys.end());
  auto m = sim.machine();
  const RunOutcome ended = run(m);
  // Ended as any run ends: every file closed, everything given back, no fatal
  // report and no closing prompt.
  EXPECT_EQ(sim.files.open_handles(), 0u);
  EXPECT_TRUE(sim.process.replaced_vectors().empty()) << "a vector was left taken";
  EXPECT_TRUE(sim.process.break_on()) << "the user's break setting was not given back";
  EXPECT_TRUE(sim.video.cursor_visible());
  EXPECT_EQ(sim.console.console_output, "");
  EXPECT_EQ(sim.console.waits, 0) << "a key was waited for";

  Outcome out;
  out.log = file_or_none(sim.files, "C:\\PELLIX.LOG");
  out.report = file_or_none(sim.files, "C:\\PELLIX.ERR");
  for (const sim::Execution& e : sim.process.executed())
    out.commands.push_back(e.request.tail.text());
  out.row5 = trimmed_row(sim.video, 5);
  out.run = ended;
  out.err = sim.console.standard_error;
  return out;
}

// Today's machine with the settings file (the log switch `log`) and `schedule`.
void lay_out(sim::SimMachine& sim, const std::string& schedule, const std::string& log = "ON") {
  sim.clock.set_date(kToday);
  sim.files.add_directory("C:\\LIVE");
  sim.files.add_file("C:\\PELLIX.CFG", "C:\\LIVE\r\nC:\\NEW\r\n" + log + "\r\n");
  sim.files.add_file("C:\\POST.DAT", schedule);
}

bool starts_with(const std::vector<std::string>& all, const std::vector<std::string>& part) {
  return part.size() <= all.size() && std::equal(part.begin(), part.end(), all.begin());
}

TEST(StopTest, AStopAtAnyStepEndsTheRunWithTheLogAWholePrefix) {
  const std::string schedule =
      kDate + ",x,A,ONE\r\n" + kDate + ",x,B,TWO\r\n" + kDate + ",x,C,THREE\r\n";
  const Outcome full = run_stopped(-1, &schedule);
  ASSERT_EQ(full.commands.size(), 3u);
  ASSERT_EQ(full.log, kDate + "\r\n     copy C:\\NEW\\A C:\\LIVE\\ONE\r\n" +
                          "     copy C:\\NEW\\B C:\\LIVE\\TWO\r\n" +
                          "     copy C:\\NEW\\C C:\\LIVE\\THREE\r\n");

  std::set<std::string> logs_seen;
  size_t last_log_size = 0;
  size_t last_commands = 0;
  int n = 0;
  for (; n < 200; ++n) {
    SCOPED_TRACE("stop after " + std::to_string(n) + " looks");
    const Outcome stopped = run_stopped(n, &schedule);
    EXPECT_EQ(stopped.report, "<none>") << "nothing failed";
    EXPECT_EQ(stopped.run.exit_status, 0);
    // A stop says so in one line; a run that got to its end says nothing.
    if (stopped.run.stopped) {
      EXPECT_TRUE(stopped.err.starts_with("pellix: stopped by SIGTERM ")) << stopped.err;
      EXPECT_EQ(std::count(stopped.err.begin(), stopped.err.end(), '\n'), 1) << stopped.err;
    } else {
      EXPECT_EQ(stopped.err, "");
    }
    const std::string log = stopped.log == "<none>" ? "" : stopped.log;
    EXPECT_EQ(full.log.compare(0, log.size(), log), 0) << log;
    EXPECT_TRUE(log.empty() || log.ends_with("\r\n")) << log;
    EXPECT_TRUE(starts_with(full.commands, stopped.commands));
    // Every command that ran has its entry line: the date line and one a command.
    const auto lines = static_cast<size_t>(std::count(log.begin(), log.end(), '\n'));
    EXPECT_EQ(lines, stopped.commands.empty() && log.empty() ? 0 : stopped.commands.size() + 1);
    // A later stop never undoes what an earlier one let happen.
    EXPECT_GE(log.size(), last_log_size);
    EXPECT_GE(stopped.commands.size(), last_commands);
    last_log_size = log.size();
    last_commands = stopped.commands.size();
    logs_seen.insert(log);
    if (log == full.log && stopped.commands == full.commands) break;
  }
  EXPECT_LT(n, 200) << "the run never got to its end";
  // Nothing, the date line, then each entry line in turn: every whole prefix.
  EXPECT_EQ(logs_seen.size(), 5u);
  EXPECT_EQ(run_stopped(0, &schedule).log, "<none>") << "stopped before its first step";
}

// A schedule that is a character device whose data need not end (here 50,000
// bytes of code 0, which the field reader drops): the run looks for a stop at
// every read from it, not only between steps.
TEST(StopTest, AStopReachesARunReadingADevice) {
  sim::SimMachine sim;
  sim.clock.set_date(kToday);
  sim.files.add_file("C:\\PELLIX.CFG", "C:\\LIVE\r\nC:\\NEW\r\nON\r\n");
  sim.files.add_device("POST.DAT", std::string(50000, '\0'));
  sim.process.stop_after = 100;
  auto m = sim.machine();
  EXPECT_TRUE(run(m).stopped);
  EXPECT_FALSE(sim.files.exists("C:\\PELLIX.ERR")) << "nothing failed";
  EXPECT_EQ(sim.files.file_bytes("C:\\PELLIX.LOG"), kDate + "\r\n");
  EXPECT_GT(sim.files.calls(), 0u);
  EXPECT_LT(sim.files.calls(), 1000u) << "the run read on after the stop";
  EXPECT_EQ(sim.console.console_output, "");
}

// A run of a record due today whose first `call` on `path` gives up waiting as for
// the host's stop request, which comes after `stop_after` looks (-1: never).
struct GivenUp {
  RunOutcome outcome;
  bool fired = false;   // the call gave up
  bool report = false;  // pellix.err was written
  size_t commands = 0;
};
GivenUp run_given_up(sim::Call call, const std::string& path, int stop_after) {
  sim::SimMachine sim;
  lay_out(sim, kDate + ",x,A,ONE\r\n");
  sim.files.arm(sim::Trigger{call, path, 1}, sim::Fault::stop_request());
  sim.process.stop_after = stop_after;
  auto m = sim.machine();
  GivenUp given_up;
  given_up.outcome = run(m);
  given_up.fired = sim.files.faults_fired() == 1;
  given_up.report = sim.files.exists("C:\\PELLIX.ERR");
  given_up.commands = sim.process.executed().size();
  return given_up;
}

// A read of the schedule that gave up waiting for the host's stop request (a FIFO
// whose writer is silent) is never a failure: wherever the request comes, the run
// ends as a stop or goes on; with no request after all, the read is made again.
TEST(StopTest, AReadGivenUpForAStopIsNoFailure) {
  for (int n = -1; n < 40; ++n) {
    SCOPED_TRACE("stop after " + std::to_string(n) + " looks");
    const GivenUp given_up = run_given_up(sim::Call::read, "C:\\POST.DAT", n);
    EXPECT_EQ(given_up.outcome.exit_status, 0);
    EXPECT_FALSE(given_up.report);
    if (n == -1) {
      EXPECT_TRUE(given_up.fired);
      EXPECT_EQ(given_up.commands, 1u) << "the read was made again";
    }
  }
}

TEST(StopTest, AStopWhileTheErrorTrapRunsLetsTheTrapFinish) {
  // No schedule: the run fails with 53 and the trap writes the report and hints.
  bool trap_seen = false;
  bool stop_seen = false;
  for (int n = 0; n < 60; ++n) {
    SCOPED_TRACE("stop after " + std::to_string(n) + " looks");
    const Outcome out = run_stopped(n, nullptr);
    if (out.report == "<none>") {
      stop_seen = true;
      EXPECT_FALSE(trap_seen) << "a stop after the failure prevented the report";
      EXPECT_EQ(out.row5, "") << "hint lines without a report";
      continue;
    }
    trap_seen = true;
    EXPECT_FALSE(out.run.stopped) << "a run that failed ends as failed";
    EXPECT_EQ(out.run.exit_status, 53);
    EXPECT_EQ(out.report, kDate + "     53 \r\nFile Not Found.\r\n");
    EXPECT_EQ(out.row5, "Please run the Editor Program --");
    EXPECT_EQ(out.log, kDate + "\r\n");
  }
  EXPECT_TRUE(stop_seen);
  EXPECT_TRUE(trap_seen);
}

// A request that comes while a record's copy runs: the copy is logged, and neither
// that record's delete (due as well) nor any later command starts.
TEST(StopTest, AStopDuringACopyStartsNoFurtherCommand) {
  for (const bool log_on : {true, false}) {
    SCOPED_TRACE(log_on ? "log on" : "log off");
    sim::SimMachine sim;
    lay_out(sim, kDate + "," + kDate + ",A,ONE\r\n" + kDate + ",x,B,TWO\r\n", log_on ? "ON" : "OFF");
    sim.process.queue_child([&sim] { sim.process.stop_after = 0; });
    auto m = sim.machine();
    const RunOutcome outcome = run(m);
    EXPECT_TRUE(outcome.stopped);
    ASSERT_EQ(sim.process.executed().size(), 1u) << "a command started after the request";
    EXPECT_EQ(sim.process.executed()[0].request.tail.text(), "/C copy C:\\NEW\\A C:\\LIVE\\ONE");
    EXPECT_EQ(file_or_none(sim.files, "C:\\PELLIX.LOG"),
              log_on ? kDate + "\r\n     copy C:\\NEW\\A C:\\LIVE\\ONE\r\n" : "<none>");
    EXPECT_FALSE(sim.files.exists("C:\\PELLIX.ERR"));
    EXPECT_EQ(sim.console.standard_error,
              "pellix: stopped by SIGTERM at record 1 of the schedule file post.dat in C:\\; the "
              "rest of record 1 and the records after it were not handled\n");
  }
}

// A write of the log given up for the host's stop request (a device or pipe that
// takes nothing more): the run stops there as at a step, without a report; where
// the request has not come after all, the bytes not written are a short write.
TEST(StopTest, AWriteGivenUpForAStopEndsTheRun) {
  bool stopped_at_the_write = false;
  for (int n = 0; n < 30; ++n) {
    SCOPED_TRACE("stop after " + std::to_string(n) + " looks");
    const GivenUp given_up = run_given_up(sim::Call::write, "C:\\PELLIX.LOG", n);
    if (given_up.outcome.stopped) {
      EXPECT_FALSE(given_up.report);
      stopped_at_the_write = stopped_at_the_write || given_up.fired;
    } else {
      EXPECT_TRUE(given_up.fired);
      EXPECT_EQ(given_up.outcome.exit_status, 61);
    }
  }
  EXPECT_TRUE(stopped_at_the_write);
}

// The same while the run may not stop yet: a request during the copy, and the
// entry line that accounts for it given up. The line is lost, and the run says so.
TEST(StopTest, AnEntryLineGivenUpForAStopIsAFailedWrite) {
  sim::SimMachine sim;
  lay_out(sim, kDate + ",x,A,ONE\r\n");
  sim.files.arm(sim::Trigger{sim::Call::write, "C:\\PELLIX.LOG", 2}, sim::Fault::stop_request());
  sim.process.queue_child([&sim] { sim.process.stop_after = 0; });
  auto m = sim.machine();
  const RunOutcome outcome = run(m);
  EXPECT_EQ(sim.files.faults_fired(), 1);
  EXPECT_FALSE(outcome.stopped);
  EXPECT_EQ(outcome.exit_status, 61);
  EXPECT_EQ(file_or_none(sim.files, "C:\\PELLIX.ERR"), kDate + "     61 \r\n");
}

TEST(StopTest, AStopEndsAPause) {
  const std::string schedule = kDate + ",x,A,ONE\r\n";
  // The pause key typed before the first step, the stop already asked for.
  const Outcome out = run_stopped(0, &schedule, {host::Key::pause});
  EXPECT_EQ(out.log, "<none>");
  EXPECT_TRUE(out.commands.empty());
}

// The POSIX machine's half: the process services on /dev/null, in a forked child
// so that the signals reach nothing else.
class PosixStopTest : public WorkingDirectoryTest {
 protected:
  struct Services {
    explicit Services(int fd, bool catch_stops = true)
        : video(fd, false),
          console(video, fd, fd),
          process(video, console, fd, fd, false, "/opt/pellix/bin/pellix-command", catch_stops) {}
    posix::PosixVideo video;
    posix::PosixConsole console;
    posix::PosixProcess process;
  };

  static void (*handler_of(int signal))(int) {
    struct sigaction now {};
    sigaction(signal, nullptr, &now);
    return now.sa_handler;
  }

  static void set_handler(int signal, void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    sigaction(signal, &action, nullptr);
  }
};

TEST_F(PosixStopTest, TermAndHupAskToStopUntilReleasedAndAnIgnoredOneStaysIgnored) {
  const int status = run_in_child(
      [] { return 0; },
      [] {
        ChildChecks check;
        const int null = open("/dev/null", O_RDWR | O_CLOEXEC);
        set_handler(SIGTERM, SIG_DFL);
        set_handler(SIGHUP, SIG_IGN);  // as under nohup
        {
          Services s(null);
          check.expect(!s.process.stop_requested(), "no request at start");
          check.expect(handler_of(SIGTERM) != SIG_DFL && handler_of(SIGTERM) != SIG_IGN,
                       "SIGTERM caught");
          check.expect(handler_of(SIGHUP) == SIG_IGN, "SIGHUP left ignored");
          ::raise(SIGHUP);
          check.expect(!s.process.stop_requested(), "an ignored SIGHUP asks nothing");
          ::raise(SIGTERM);
          check.expect(s.process.stop_requested(), "SIGTERM asks to stop");
          s.process.release();
          check.expect(handler_of(SIGTERM) == SIG_DFL, "SIGTERM given back");
          check.expect(handler_of(SIGHUP) == SIG_IGN, "SIGHUP given back");
        }
        set_handler(SIGHUP, SIG_DFL);
        {
          Services s(null);
          check.expect(!s.process.stop_requested(), "a new machine starts without a request");
          ::raise(SIGHUP);
          check.expect(s.process.stop_requested(), "SIGHUP asks to stop");
        }
        check.expect(handler_of(SIGHUP) == SIG_DFL, "SIGHUP given back by the destructor");
        {
          Services s(null, false);
          check.expect(handler_of(SIGTERM) == SIG_DFL && handler_of(SIGHUP) == SIG_DFL,
                       "both left alone by a program that never looks");
        }
        return check.status();
      });
  EXPECT_EQ(status, 0);
}

// The signal mask of a /proc/PID/status line ("SigIgn:\t0000000000000001").
unsigned long long mask_of(const std::string& status, const std::string& field) {
  std::istringstream in(status);
  for (std::string line; std::getline(in, line);) {
    if (line.starts_with(field + ":"))
      return std::stoull(line.substr(field.size() + 1), nullptr, 16);
  }
  return ~0ull;
}

bool in_mask(unsigned long long mask, int signal) {
  return (mask >> (signal - 1)) & 1;
}

TEST_F(PosixStopTest, TheChildHasTheUsersDispositionsAndIsWaitedFor) {
  const std::string dir = dir_;
  make_file(dir + "/child.sh",
            "#!/bin/sh\n"
            "cat /proc/$$/status > " +
                dir +
                "/status\n"
                "kill -TERM $PPID\n"
                "sleep 0.3\n"
                "echo > " +
                dir + "/finished\n");
  ASSERT_EQ(chmod((dir + "/child.sh").c_str(), 0755), 0);
  const int status = run_in_child(
      [] { return 0; },
      [&dir] {
        ChildChecks check;
        const int null = open("/dev/null", O_RDWR | O_CLOEXEC);
        set_handler(SIGTERM, SIG_DFL);
        set_handler(SIGHUP, SIG_IGN);
        Services s(null);
        host::LoadRequest request;
        request.tail.bytes[1] = '\r';
        check.expect(s.process.execute(dir + "/child.sh", request) == 0, "the child ran");
        check.expect(std::filesystem::exists(dir + "/finished"), "the child was waited for");
        check.expect(s.process.stop_requested(), "the request noted");
        return check.status();
      });
  EXPECT_EQ(status, 0);
  const std::string child_status = content_of(dir + "/status");
  const unsigned long long ignored = mask_of(child_status, "SigIgn");
  const unsigned long long caught = mask_of(child_status, "SigCgt");
  ASSERT_NE(ignored, ~0ull) << child_status;
  EXPECT_FALSE(in_mask(ignored, SIGTERM)) << "SIGTERM as the user had it: default";
  EXPECT_TRUE(in_mask(ignored, SIGHUP)) << "SIGHUP as the user had it: ignored";
  EXPECT_FALSE(in_mask(caught, SIGTERM));
}

}  // namespace
}  // namespace pellix::testing
