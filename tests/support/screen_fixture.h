#pragma once
// A text screen on the simulated machine, with helpers to fill and read rows.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>

#include "host/sim/sim_machine.h"
#include "tests/support/expect_failure.h"
#include "textio/failure.h"
#include "textio/text_screen.h"

namespace pellix::host {
inline void PrintTo(CursorPos p, std::ostream* os) { *os << "(" << p.row << "," << p.column << ")"; }
}  // namespace pellix::host

namespace pellix::testing {

class ScreenTest : public ::testing::Test {
 protected:
  ScreenTest() { start(); }

  // Starts the text screen anew on the display as configured now.
  void start() { screen = std::make_unique<TextScreen>(sim.video, sim.console); }

  // The text of a row without its trailing spaces.
  std::string row(int r) const {
    std::string s = sim.video.row_text(r);
    s.erase(s.find_last_not_of(' ') + 1);
    return s;
  }
  uint8_t attr(int r, int c) const { return sim.video.cells().at(r, c).attr; }

  // Writes a marker text into every row of the display directly.
  void mark_rows() {
    for (int r = 1; r <= sim.video.cells().rows(); ++r) {
      const std::string m = "row" + std::to_string(r);
      for (size_t i = 0; i < m.size(); ++i)
        sim.video.memory().at(r, static_cast<int>(i) + 1).ch = static_cast<uint8_t>(m[i]);
    }
  }

  sim::SimMachine sim;
  std::unique_ptr<TextScreen> screen;
};

}  // namespace pellix::testing
