// pellix-edit's commands on the simulated machine, where the host can be made to
// do what a POSIX host does only now and then: another program holds the file's
// lock, a replacement fails once its new file is written, a directory goes while
// it is looked at. Whatever fails, the files stay as they were, the edit says why
// with status 1, and it lets go of its lock.
#include <gtest/gtest.h>

#include <cerrno>
#include <sstream>

#include "editor/editor.h"
#include "host/sim/sim_machine.h"

namespace pellix::testing {
namespace {

using Step = host::HostError::Step;

constexpr const char* kSettings = "live\r\nscreens\r\nON\r\n";
constexpr const char* kSchedule = "12-01-2026,12-31-2026,A.TXT,A.TXT\r\n";

struct EditRun {
  int status = -1;
  std::string out;
  std::string err;
};

class SimulatedEditTest : public ::testing::Test {
 protected:
  SimulatedEditTest() {
    sim_.files.add_directory("C:\\WORK\\LIVE");
    sim_.files.add_directory("C:\\WORK\\SCREENS");
    sim_.files.set_current_directory('C', "WORK");
    sim_.clock.set_date({2026, 12, 23});
    sim_.files.add_file("C:\\WORK\\pellix.CFG", kSettings);
    sim_.files.add_file("C:\\WORK\\post.dat", kSchedule);
    sim_.files.add_file("C:\\WORK\\SCREENS\\A.TXT", "screen\r\n");
  }

  EditRun edit(const std::vector<std::string>& arguments) {
    host::Machine machine = sim_.machine();
    std::ostringstream out;
    std::ostringstream err;
    const int status = editor::run_editor(arguments, machine, out, err);
    return {status, out.str(), err.str()};
  }
  std::string bytes(const std::string& path) const { return sim_.files.file_bytes(path); }

  sim::SimMachine sim_;
};

// A change that cannot be made leaves both files as they were, holds no lock
// afterwards and prints nothing of a change; the next edit goes through.
TEST_F(SimulatedEditTest, AChangeThatCannotBeMadeChangesNothing) {
  const std::string settings = "C:\\WORK\\pellix.CFG";
  const std::string schedule = "C:\\WORK\\post.dat";
  const struct {
    const char* what;
    std::function<void(sim::SimHostFiles&)> arm;
    std::vector<std::string> arguments;
    const char* err;
  } cases[] = {
      {"a run holds the settings",
       [&](sim::SimHostFiles& host) { host.hold_lock(settings); },
       {"set", "log", "off"},
       "pellix-edit: pellix.CFG: a run of pellix or another edit holds it; waited 5 seconds, "
       "nothing was changed\n"},
      {"another edit holds the directory",
       [&](sim::SimHostFiles& host) { host.hold_lock("C:\\WORK"); },
       {"add", "12-24-2026", "12-30-2026", "A.TXT", "B.TXT"},
       "pellix-edit: post.dat: a run of pellix or another edit holds it; waited 5 seconds, "
       "nothing was changed\n"},
      {"the rename is refused",
       [&](sim::SimHostFiles& host) {
         host.fail(sim::HostCall::replace_file, settings, Step::putting_in_place, EIO);
       },
       {"set", "live", "screens"},
       "pellix-edit: pellix.CFG: cannot be written (renaming the new file over it: "
       "Input/output error)\n"},
      {"the disk is full",
       [&](sim::SimHostFiles& host) {
         host.fail(sim::HostCall::replace_file, schedule, Step::writing, ENOSPC);
       },
       {"remove", "1"},
       "pellix-edit: post.dat: cannot be written (writing: No space left on device)\n"},
      {"the locked file cannot be read",
       [&](sim::SimHostFiles& host) {
         host.fail(sim::HostCall::read_locked, schedule, Step::reading_target, EIO);
       },
       {"add", "12-24-2026", "12-30-2026", "A.TXT", "B.TXT"},
       "pellix-edit: post.dat: cannot be read (Input/output error)\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    c.arm(sim_.host_files);
    const EditRun run = edit(c.arguments);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, c.err);
    EXPECT_EQ(bytes(settings), kSettings);
    EXPECT_EQ(bytes(schedule), kSchedule);
    EXPECT_EQ(sim_.files.entries("C:\\WORK"),
              (std::vector<std::string>{"LIVE", "SCREENS", "pellix.CFG", "post.dat"}));
    EXPECT_FALSE(sim_.host_files.locked_here(settings));
    EXPECT_FALSE(sim_.host_files.locked_here(schedule));
    EXPECT_FALSE(sim_.host_files.locked_here("C:\\WORK"));
    sim_.host_files = sim::SimHostFiles(sim_.files);
  }
  const EditRun after = edit({"set", "log", "off"});
  EXPECT_EQ(after.status, 0);
  EXPECT_EQ(after.out, "pellix.CFG: log switch set to OFF\n");
  EXPECT_EQ(bytes(settings), "live\r\nscreens\r\nOFF\r\n");
}

// The edit holds its lock from its reading to its replacement, and not after.
TEST_F(SimulatedEditTest, AnEditHoldsItsLockUntilTheFileIsReplaced) {
  const std::string schedule = "C:\\WORK\\post.dat";
  bool held_at_replacement = false;
  sim_.host_files.after(sim::HostCall::replace_file, schedule, [&] {
    held_at_replacement = sim_.host_files.locked_here(schedule);
  });
  const EditRun run = edit({"add", "12-24-2026", "12-30-2026", "A.TXT", "B.TXT"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(held_at_replacement);
  EXPECT_FALSE(sim_.host_files.locked_here(schedule));
  EXPECT_EQ(bytes(schedule), std::string(kSchedule) + "12-24-2026,12-30-2026,A.TXT,B.TXT\r\n");
}

// The source directory taken away once check has listed it: the screens it
// listed count as there, and nothing fails.
TEST_F(SimulatedEditTest, ASourceDirectoryThatGoesWhileCheckLooks) {
  sim_.host_files.after(sim::HostCall::list_directory, "C:\\WORK\\SCREENS",
                        [&] { sim_.files.remove("C:\\WORK\\SCREENS"); });
  const EditRun run = edit({"check"});
  EXPECT_EQ(run.err, "");
  EXPECT_FALSE(sim_.files.exists("C:\\WORK\\SCREENS"));
  EXPECT_EQ(run.status, 0) << run.out;
}

// status compares the live directory with the source screens: a live screen that
// goes between its look and its reading is one it cannot compare, which needs
// attention, never one in place.
TEST_F(SimulatedEditTest, StatusOfAScreenThatGoesWhileItIsCompared) {
  // The log's first account is the copy's, so that status judges the screen.
  sim_.files.add_file("C:\\WORK\\PELLIX.LOG",
                      "12-01-2026\r\n     copy screens\\A.TXT live\\A.TXT\r\n"
                      "12-23-2026\r\n     No changes today.\r\n");
  sim_.files.add_file("C:\\WORK\\LIVE\\A.TXT", "screen\r\n");
  sim_.host_files.after(sim::HostCall::look_at, "C:\\WORK\\LIVE\\A.TXT",
                        [&] { sim_.files.remove("C:\\WORK\\LIVE\\A.TXT"); });
  const EditRun run = edit({"status"});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.out.find("A.TXT: cannot be compared"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find(": No such file or directory\n"), std::string::npos) << run.out;
}

}  // namespace
}  // namespace pellix::testing
