#include "rotation/run_outcome.h"

#include "rotation/place_phrase.h"
#include "rotation/run_step.h"
#include "schedule/error_texts.h"
#include "schedule/file_names.h"
#include "textio/full_path.h"

namespace pellix {

namespace {

using Taken = FailureMet::Taken;

std::string in(const RunPlace& where) {
  return where.directory.empty() ? "" : " in " + printable(where.directory);
}

constexpr const char* kSchedule = "the schedule file ";

std::string records(int count) { return std::to_string(count); }

// What the run's own file to write is, when that is why opening it was refused
// (", which is a FIFO"): the access failure alone would not say it.
std::string refused_as(RunContext& run, ErrorCode code) {
  if (code != code::path_file_access_error) return "";
  const char* name = nullptr;
  if (run.trap.place == place::open_log) name = kActivityLogName;
  if (run.trap.place == place::check_report || run.trap.place == place::open_report) {
    name = kErrorReportName;
  }
  if (name == nullptr) return "";
  try {
    const auto refusal = write_refusal_of(name, run.machine.files);
    return refusal.ok() || refusal.value.empty() ? "" : ", which is " + printable(refusal.value);
  } catch (const Failure&) {
    return "";  // a name the run could not even make is not what refused it
  }
}

// The interpreter that the command line of the step under way could not be
// started with, as the host tried it and why it refused:
// `could not start the command interpreter "sh" (/srv/pellix/sh): No such file or
// directory`. Empty for any other failure.
std::string cause_of(const RunContext& run) {
  const uint16_t at = run.trap.place;
  const std::optional<FailedStart>& failed = run.commands.failed_start();
  if ((at != place::copy_command && at != place::delete_command) || !failed) return "";
  std::string text = "could not start the command interpreter \"" + printable(failed->path) + "\"";
  const std::string& tried = failed->host.program;
  if (!tried.empty() && tried != failed->path) text += " (" + printable(tried) + ")";
  return text + ": " + printable(failed->host.reason);
}

std::string because(const FailureMet& failure) {
  return failure.cause.empty() ? "" : ": " + failure.cause;
}

// The failure with what the host said of it.
std::string told(const FailureMet& failure) { return failure_phrase(failure) + because(failure); }

}  // namespace

std::string failure_phrase(const FailureMet& failure) {
  std::string text = "error " + std::to_string(failure.code);
  const std::string_view name = error_text(failure.code);
  // dos_version_below_2 has an empty text; the parentheses are then left out as well.
  if (!name.empty()) text += " (" + std::string(name) + ")";
  return text + " " + failure.doing;
}

void note_failure(RunContext& run, ErrorCode code, Taken taken) {
  run.trap.met.push_back(FailureMet{code, place_phrase(run) + refused_as(run, code),
                                    run.trap.place, place_record(run), cause_of(run), taken});
}

int exit_status(const TrapState& trap) {
  if (trap.met.empty()) return 0;
  const ErrorCode last = trap.met.back().code;
  // Code 53 gives 53; a code of 256 or more gives 255, as an exit status holds one byte and 256
  // would come out as 0.
  return last >= 1 && last <= 255 ? last : 255;
}

RunPlace run_place(RunContext& run) {
  host::Files& files = run.machine.files;
  const uint8_t drive = files.current_drive();
  // Drives count from 0 here but from 1 in the directory call: drive 2 is written as C and asked
  // for as 3.
  const auto directory = files.current_directory(static_cast<uint8_t>(drive + 1));
  if (!directory.ok()) return {"", kErrorReportName};
  std::string full = std::string(1, static_cast<char>('A' + drive)) + ":\\" + directory.value;
  // In the root the directory value is empty and "C:\" already ends in a backslash; "C:\NEW" still
  // needs one before the report name.
  const std::string report = full + (directory.value.empty() ? "" : "\\") + kErrorReportName;
  return {files.host_name(full), files.host_name(report)};
}

std::string failure_line(const RunContext& run, const RunPlace& where) {
  const std::vector<FailureMet>& met = run.trap.met;
  if (met.empty()) return "";
  std::string line = "pellix: " + failure_phrase(met.front()) + in(where) + because(met.front());
  size_t next = 1;
  if (met.front().taken != Taken::by_trap) {
    line += "; no report written";
  } else if (run.trap.report_written) {
    line += "; report written to " + printable(where.report);
  } else if (next < met.size() && met[next].taken == Taken::in_trap) {
    line += "; report not written: " + told(met[next++]);
  } else {
    line += "; report not written";
  }
  for (; next < met.size(); ++next) line += "; then " + told(met[next]);
  return line;
}

std::string stop_cause(host::Process& process) {
  std::string cause = process.stop_cause();
  return cause.empty() ? "a stop request" : cause;
}

std::string stop_line(RunContext& run, const RunPlace& where) {
  const std::string cause = printable(stop_cause(run.machine.process));
  const std::string stopped = "pellix: stopped by " + cause + " ";
  const std::string schedule = std::string(kSchedule) + kScheduleFileName + in(where);
  const int n = run.state.record_number;
  const std::string after = "after record " + records(n) + " of " + schedule +
                            "; the records after it were not handled";
  const uint16_t at = run.trap.stop_place;
  // The places ascend in the order of the run, so comparing them tells how far it came.
  if (at < place::open_schedule) {
    return stopped + "before reading " + schedule + "; no record was handled";
  }
  if (at == place::open_schedule || at == place::end_of_schedule) {
    // Between records n is the last one handled, and 0 means that none was begun.
    if (n == 0) return stopped + "before record 1 of " + schedule + "; no record was handled";
    return stopped + after;
  }
  if (at <= place::entry_line) {
    // The entry line is the record's last step: with no entry owed, its
    // commands have all run.
    if (at == place::entry_line && !entry_owed(run)) return stopped + after;
    // An equal command_record means a command line was already made for this record, so only its
    // rest is reported as not handled.
    const std::string which =
        run.state.command_record == n ? "the rest of record " + records(n) : "record " + records(n);
    return stopped + "at record " + records(n) + " of " + schedule + "; " + which +
           " and the records after it were not handled";
  }
  if (n == 0) return stopped + "after reading " + schedule + ", which holds no record";
  return stopped + "after the last record (" + records(n) + ") of " + schedule +
         "; every record was handled";
}

std::string wait_stopped_line(RunContext& run) {
  return "pellix: stopped by " + printable(stop_cause(run.machine.process)) + " while " +
         run.trap.wait_stopped_doing;
}

RunOutcome finish_run(RunContext& run) {
  RunOutcome outcome;
  outcome.exit_status = exit_status(run.trap);
  // A failure after the stop (the end could not write out the log) is what the
  // caller must learn: the run then ends with its code.
  // A stop that ended a wait the run went on from, with no failure after it, ends
  // the run by the signal too.
  const bool stopped_waiting = run.trap.stopped_last() && !run.trap.stopped;
  outcome.stopped = (run.trap.stopped && run.trap.met.empty()) || stopped_waiting;
  if (!run.trap.stopped && run.trap.met.empty()) return outcome;
  host::Console& console = run.machine.console;
  if (console.stdout_is_console() && console.stderr_is_display()) return outcome;
  const RunPlace where = run_place(run);
  if (run.trap.stopped) console.write_stderr(stop_line(run, where));
  if (!run.trap.met.empty()) console.write_stderr(failure_line(run, where));
  if (stopped_waiting) console.write_stderr(wait_stopped_line(run));
  return outcome;
}

}  // namespace pellix
