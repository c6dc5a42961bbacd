#pragma once
#include "rotation/run_context.h"

namespace pellix {

// Ends the program from any path: the screen restored as the text screen leaves it
// at the end and buffered standard output written out.
void end_program(RunContext& run);

}  // namespace pellix
