#include <string>

#include "rotation/run_driver.h"
#include "tests/support/screen_fixture.h"

namespace pellix::testing {
namespace {

using host::CursorPos;

TEST(RunFrame, TitleWorkingAndColoursOnTheDisplay) {
  sim::SimMachine sim;
  sim.video.place_display_cursor({25, 1});
  // Fills the screen with a character and colour the run does not use, so a cell it fails to clear
  // is noticed.
  for (int r = 1; r <= 25; ++r) sim.video.memory().fill_row(r, host::Cell{'#', 0x1F});
  sim.files.add_file("C:\\PELLIX.CFG", "C:\\LIVE\r\nC:\\NEW\r\nOFF\r\n");
  sim.files.add_file("C:\\POST.DAT", "");
  auto m = sim.machine();
  RunContext context(m);
  run(context);

  const std::string title = "   Orvelle" + std::string(70, ' ');
  EXPECT_EQ(sim.video.row_text(1), title);
  for (int c = 1; c <= 80; ++c) ASSERT_EQ(sim.video.cells().at(1, c).attr, 0x70) << c;
  EXPECT_EQ(sim.video.row_text(3), "working" + std::string(73, ' '));
  EXPECT_EQ(sim.video.cells().at(3, 1).attr, 0x70);
  for (int r : {2, 4, 5, 22, 23, 24, 25}) {
    EXPECT_EQ(sim.video.row_text(r), std::string(80, ' ')) << r;
    EXPECT_EQ(sim.video.cells().at(r, 1).attr, 0x07) << r;
  }
  EXPECT_EQ(context.screen.cursor(), (CursorPos{5, 1}));
  EXPECT_EQ(context.screen.text_attribute(), 0x07);
  EXPECT_EQ(context.screen.window_top(), 2);
  EXPECT_EQ(context.screen.window_bottom(), 22);
  // The end leaves the cursor visible where the text screen's cursor is.
  EXPECT_TRUE(sim.video.cursor_visible());
  EXPECT_EQ(sim.video.cursor(), (CursorPos{5, 1}));
}

// A terminal draws its frames when the display is touched and a frame is due;
// the simulated display counts each touch. Plain records scrolling in at the
// window's foot, far more than it holds, touch it once each at least: the
// terminal keeps showing the run, not a frozen picture until its end.
TEST(RunFrame, ALongRunOfPlainRecordsKeepsTouchingTheDisplay) {
  sim::SimMachine sim;
  constexpr int kRecords = 3000;
  std::string schedule;
  for (int i = 0; i < kRecords; ++i) {
    schedule += "01-05-1995,01-06-1995,A" + std::to_string(i) + ".TXT,SCREEN.TXT\r\n";
  }
  sim.files.add_file("C:\\PELLIX.CFG", "C:\\LIVE\r\nC:\\NEW\r\nOFF\r\n");
  sim.files.add_file("C:\\POST.DAT", schedule);
  auto m = sim.machine();
  RunContext context(m);
  ASSERT_EQ(run(context).exit_status, 0);
  EXPECT_GE(sim.video.touches, kRecords);
  EXPECT_EQ(sim.video.row_text(21),
            "01-05-1995    01-06-1995    A2999.TXT     SCREEN.TXT" + std::string(28, ' '));
}

TEST(RunFrame, RedirectedOutputHoldsTheScreenText) {
  sim::SimMachine sim;
  sim.console.stdout_console = false;
  sim.files.add_file("C:\\PELLIX.CFG", "C:\\LIVE\r\nC:\\NEW\r\nOFF\r\n");
  sim.files.add_file("C:\\POST.DAT", "");
  auto m = sim.machine();
  EXPECT_EQ(run(m).exit_status, 0);
  EXPECT_EQ(sim.console.standard_error, "") << "a normal run says nothing there";
  // The title row is written at its full 80 columns, 10 + 70, while the later lines carry no
  // padding.
  EXPECT_EQ(sim.console.standard_output,
            "   Orvelle" + std::string(70, ' ') + "\r\nworking\r\n\r\n");
  EXPECT_GE(sim.console.stdout_flushes, 1);
}

}  // namespace
}  // namespace pellix::testing
