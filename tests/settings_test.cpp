// The settings phase on the simulated machine: the three settings, the log switch
// rules, and what a short or missing settings file does to the run.
#include "rotation/settings_file.h"

#include <gtest/gtest.h>

#include <string>

#include "host/sim/sim_machine.h"
#include "rotation/run_driver.h"
#include "tests/support/expect_failure.h"

namespace pellix::testing {
namespace {

class SettingsTest : public ::testing::Test {
 protected:
  // Call before read(), which opens the file; without it the file is missing.
  void settings(const std::string& bytes) { sim.files.add_file("C:\\PELLIX.CFG", bytes); }

  // Steps 5 and 6 of the run, then the normalisation of step 8.
  void read() {
    // read_settings takes its file number from the state, so the number must be chosen first. With
    // nothing open it is 1.
    context.state.settings_file_number = context.files.lowest_free_number();
    read_settings(context);
    normalise_log_switch(context.state.settings);
  }

  // The order matters: machine is made from sim, and context from machine.
  sim::SimMachine sim;
  host::Machine machine = sim.machine();
  RunContext context{machine};
};

TEST_F(SettingsTest, ThreeItemsAndTheFileClosed) {
  settings("C:\\SCREENS\\LIVE\r\nC:\\SCREENS\\NEW\r\nON\r\n");
  read();
  EXPECT_EQ(context.state.settings_file_number, 1);
  EXPECT_EQ(context.state.settings.destination_directory, "C:\\SCREENS\\LIVE");
  EXPECT_EQ(context.state.settings.source_directory, "C:\\SCREENS\\NEW");
  EXPECT_TRUE(log_is_on(context.state.settings));
  // Checked at both levels, the run's file numbers and the machine's handles.
  EXPECT_FALSE(context.files.any_open());
  EXPECT_EQ(sim.files.open_handles(), 0u);
}

TEST_F(SettingsTest, OneLineAFourthLineAndDirectoriesAsTheyStand) {
  // Commas part items as line ends do, and the quotes are dropped. The directories keep their case
  // and the trailing backslash; only the switch is upper-cased.
  settings("live\\,\"C:\\New Screens\",on\r\nthe fourth line is never read\r\n");
  read();
  EXPECT_EQ(context.state.settings.destination_directory, "live\\");
  EXPECT_EQ(context.state.settings.source_directory, "C:\\New Screens");
  EXPECT_TRUE(log_is_on(context.state.settings));
}

// Spaces around an unquoted item are dropped, those within quotes stay. A tab is dropped before
// the item but kept after it, so "ON\t" is off. An empty third line is an empty item, not a
// missing one.
TEST(LogSwitch, OnlyOnInAnyCaseTurnsTheLogOn) {
  struct Case {
    const char* third_item;
    bool on;
  };
  for (const Case& c : {Case{"on", true}, Case{"On", true}, Case{"oN", true}, Case{"ON", true},
                        Case{"   on   ", true}, Case{"\" on \"", false}, Case{"OFF", false},
                        Case{"ONE", false}, Case{"ON.", false}, Case{"YES", false},
                        Case{"", false}, Case{"\tON", true}, Case{"ON\t", false}}) {
    sim::SimMachine sim;
    sim.files.add_file("C:\\PELLIX.CFG", std::string("A\r\nB\r\n") + c.third_item + "\r\n");
    auto m = sim.machine();
    // Kept outside run() so that the settings can be looked at afterwards. No schedule file is
    // added, so the run ends in a failure, but only after the settings were read.
    RunContext context(m);
    run(context);
    EXPECT_EQ(log_is_on(context.state.settings), c.on) << "'" << c.third_item << "'";
  }
}

TEST(UpperCasing, OnlyAToZChange) {
  Settings settings;
  // The characters { and ` stand just after z and just before a, and so catch a range one too
  // wide. The two bytes above 7F must pass unchanged.
  settings.log_switch = std::string("az AZ 09 \xE4\x81{`", 13);
  normalise_log_switch(settings);
  EXPECT_EQ(settings.log_switch, std::string("AZ AZ 09 \xE4\x81{`", 13));
}

TEST_F(SettingsTest, MissingOrShortFile) {
  // The fixture has added no file yet, so this is the missing one.
  EXPECT_FAILS_WITH(read(), code::file_not_found);
  // Each holds fewer than three items; "A,B" also lacks a line end.
  for (const char* bytes : {"", "A\r\n", "A\r\nB\r\n", "A,B"}) {
    sim::SimMachine fresh;
    fresh.files.add_file("C:\\PELLIX.CFG", bytes);
    auto m = fresh.machine();
    RunContext c(m);
    c.state.settings_file_number = 1;
    EXPECT_FAILS_WITH(read_settings(c), code::input_past_end) << "'" << bytes << "'";
  }
}

// "working" is written only once the settings were read in full.
TEST(SettingsRun, ShortSettingsFileShowsNoWorking) {
  // First no settings file, then one that is an item short.
  for (const bool present : {false, true}) {
    sim::SimMachine sim;
    if (present) sim.files.add_file("C:\\PELLIX.CFG", "A\r\nB\r\n");
    auto m = sim.machine();
    RunContext context(m);
    run(context);
    EXPECT_EQ(sim.video.row_text(1).substr(0, 10), "   Orvelle");
    for (int r = 2; r <= 25; ++r) {
      // Rows are padded with spaces, so the status would show as "working " at the start of its
      // row.
      EXPECT_NE(sim.video.row_text(r).substr(0, 8), "working ") << "row " << r;
    }
    EXPECT_EQ(sim.files.open_handles(), 0u) << "the end closes every file";
  }
}

}  // namespace
}  // namespace pellix::testing
