#include "rotation/program_end.h"

#include "textio/failure.h"

namespace pellix {

void end_program(RunContext& run) {
  try {
    run.files.close_all();
  } catch (const Failure&) {
    // Until the error trap's fatal report takes it, a failed close ends quietly.
  }
  run.screen.finish();
  run.machine.console.flush_stdout();
}

}  // namespace pellix
