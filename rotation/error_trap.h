#pragma once
// The error trap: every failure of the run ends here. It writes the error report
// file "pellix.err" on file number 5, shows three hint lines for a missing file,
// and ends the program; a failure it cannot take ends in the fatal report.
#include "rotation/run_context.h"

namespace pellix {

inline constexpr int kErrorReportNumber = 5;

// A failure raised with `code` has left the run's steps: the statement under way
// is ended, a read statement dropped, and the trap or the fatal report takes it.
void take_failure(RunContext& run, ErrorCode code);

// The error report file, judged before the first command as the log is opened:
// one that the platform refuses to write for what it is (a FIFO, a socket, a
// directory, another user's link, a read-only file) ends the run now with 75,
// rather than leave a later failure without its report. Nothing is opened.
void check_error_report(RunContext& run);

// The output statement under way ends and a read statement is dropped: the run
// has left its steps.
void leave_statements(RunContext& run);

}  // namespace pellix
