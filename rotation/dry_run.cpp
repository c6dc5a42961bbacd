/*
 * Carries out the ordinary run on a substitute machine and gathers what it left behind. One date,
 * settled at the start, serves both that machine and the result. The process object must watch the
 * run's state before run() starts, and the commands, file bytes and failures are read after it
 * returns.
 */
#include "rotation/dry_run.h"

#include "rotation/run_driver.h"
#include "rotation/run_step.h"
#include "schedule/date_text.h"
#include "schedule/file_names.h"

namespace pellix {

namespace {

// Whether the run went past the step that opens the activity log.
bool past_log_opening(const TrapState& trap) {
  // The first failure shows how far the run itself got, as later ones come from trap or closing
  // steps. The comparison needs place values that grow in step order.
  if (!trap.met.empty()) return trap.met.front().place > place::open_log;
  if (trap.stopped) return trap.stop_place > place::open_log;
  return true;
}

}  // namespace

DryRun dry_run(host::Machine& real, std::optional<host::Date> day) {
  const host::Date date = day ? *day : real.clock.today();
  DryMachine dry(real, date);
  host::Machine machine = dry.machine();
  RunContext context(machine);
  dry.process().watch(context.state);

  DryRun result;
  result.outcome = run(context);
  result.date = date_text(date);
  result.directory = run_place(context).directory;
  result.commands = dry.process().commands();
  result.log = dry.files().written(kActivityLogName);
  result.log_decided = past_log_opening(context.trap);
  result.report = dry.files().written(kErrorReportName);
  result.failures = context.trap.met;
  if (context.trap.stopped) result.stop_cause = stop_cause(machine.process);
  return result;
}

}  // namespace pellix
