#include "rotation/run_driver.h"

#include <string>

#include "rotation/program_end.h"
#include "rotation/run_context.h"
#include "rotation/settings_file.h"
#include "textio/failure.h"

namespace pellix {

namespace {

// Three spaces, the title, and spaces up to the 80th character.
std::string title_line() {
  std::string line = "   Orvelle";
  line.resize(80, ' ');
  return line;
}

void run_steps(RunContext& run) {
  TextScreen& screen = run.screen;
  LineWriter& out = run.writer;

  screen.clear();
  screen.place_cursor(1, 1);
  screen.set_colours(0, 7);
  out.write(title_line(), Separator::line_end);
  screen.set_window(2, 22);

  run.state.settings_file_number = run.files.lowest_free_number();
  read_settings(run);

  screen.place_cursor(3, 1);
  out.write("working", Separator::line_end);
  out.write("", Separator::line_end);
  normalise_log_switch(run.state);

  screen.set_colours(7, 0);
}

}  // namespace

void run(RunContext& context) {
  try {
    run_steps(context);
  } catch (const Failure&) {
    // Until the error trap takes failures, the run ends quietly.
    context.writer.abandon_statement();
  }
  end_program(context);
}

int run(host::Machine& machine) {
  RunContext context(machine);
  run(context);
  return 0;
}

}  // namespace pellix
