#pragma once
// A dry run: the run itself (the same run driver, rotation pass, error trap and
// program end) on a machine made for it from the real one (dry_machine.h), on a
// chosen day; then what the run would have done: the command lines in order with
// their records, what the activity log and the error report file would get, and
// how the run would end. Nothing on the disk changes.
#include <optional>
#include <string>
#include <vector>

#include "host/machine.h"
#include "rotation/dry_machine.h"
#include "rotation/run_outcome.h"
#include "rotation/trap_state.h"

namespace pellix {

struct DryRun {
  std::string date;       // the day's date text
  std::string directory;  // the host's name of the working directory; "" when unknown
  std::vector<DryCommand> commands;
  // The bytes the activity log would get; none when the run would not open it.
  std::optional<std::string> log;
  // The run got past the opening of the log without failing there: with no log,
  // the log switch is not "ON".
  bool log_decided = false;
  // The bytes pellix.err would hold; none when the run would not write it.
  std::optional<std::string> report;
  std::vector<FailureMet> failures;  // in the order met
  RunOutcome outcome;                // the real run's exit status; stopped: the dry run was
  std::string stop_cause;            // what stopped the dry run itself ("SIGTERM")
};

// The run on `real`, as it would go on `day` (today when none).
DryRun dry_run(host::Machine& real, std::optional<host::Date> day);

// The report for people: plain lines, each ended by a line feed.
std::string dry_run_text(const DryRun& dry);
// The same as one JSON object (its members are in pellix(1)) and a line feed.
std::string dry_run_json(const DryRun& dry);
// The line for standard error (no line end): after a run that would fail, or a
// dry run that was stopped; empty otherwise.
std::string dry_run_error_line(const DryRun& dry);

}  // namespace pellix
