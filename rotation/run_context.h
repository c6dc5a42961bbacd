#pragma once
// Everything one run owns: the machine it runs on, the text screen, the line
// writer and the run-wide state.
#include "host/machine.h"
#include "rotation/run_state.h"
#include "textio/line_writer.h"
#include "textio/screen_target.h"
#include "textio/text_screen.h"

namespace pellix {

struct RunContext {
  explicit RunContext(host::Machine& m)
      : machine(m), screen(m.video, m.console), screen_target(screen), writer(screen_target) {}

  host::Machine& machine;
  TextScreen screen;
  ScreenTarget screen_target;
  LineWriter writer;
  RunState state;
};

}  // namespace pellix
