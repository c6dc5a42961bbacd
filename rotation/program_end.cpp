#include "rotation/program_end.h"

namespace pellix {

void end_program(RunContext& run) {
  run.screen.finish();
  run.machine.console.flush_stdout();
}

}  // namespace pellix
