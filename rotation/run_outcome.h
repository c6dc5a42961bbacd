#pragma once
// How a run ended, for the program that started it: the exit status, whether the
// host's stop request ended it, and the line that a failed or stopped run writes
// on standard error (for the journal, cron's mail, a script's log). The line is
// left out when the run drew on a terminal that standard error shows on too:
// there the screen says it.
#include <string>

#include "rotation/run_context.h"
#include "rotation/trap_state.h"

namespace pellix {

struct RunOutcome {
  int exit_status = 0;   // 0, the failure's code when it is 1 to 255, else 255
  bool stopped = false;  // ended by the stop request: the program ends by its signal
};

// "error 53 (File not found) reading the settings file pellix.CFG"
std::string failure_phrase(const FailureMet& failure);

// Notes a failure that the run has met where it stands now.
void note_failure(RunContext& run, ErrorCode code, FailureMet::Taken taken);

// 0 without a failure; else the code of the latest (the one the screen showed
// last), when it is 1 to 255; 255 for the internal codes and the start-up
// conditions.
int exit_status(const TrapState& trap);

// The host's names of the working directory ("" when unknown) and the error report
// file in it.
struct RunPlace {
  std::string directory;
  std::string report;
};
RunPlace run_place(RunContext& run);

// "pellix: error 53 (File not found) reading the settings file pellix.CFG in
// /srv/pellix; report written to /srv/pellix/pellix.err"; empty without a failure.
std::string failure_line(const RunContext& run, const RunPlace& where);
// What asked the run to stop, as the host names it ("SIGTERM"); "a stop request"
// when the host gives no name.
std::string stop_cause(host::Process& process);
// "pellix: stopped by SIGTERM at record 3 of the schedule file post.dat in
// /srv/pellix; record 3 and the records after it were not handled".
std::string stop_line(RunContext& run, const RunPlace& where);

// "pellix: stopped by SIGTERM while waiting at the closing prompt": after a
// failure, for a stop request that ended a wait the run went on from.
std::string wait_stopped_line(RunContext& run);

// After the program's end: the lines for standard error written, and the outcome.
RunOutcome finish_run(RunContext& run);

}  // namespace pellix
