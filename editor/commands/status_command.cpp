/*
 * Reports how things stand against the schedule. judge_here works everything out once, and the
 * four forms only print from its result. They are tried in the order metrics, command lines, JSON,
 * text, so metrics wins when several are asked for. In the text, the last run, the missed days and
 * the live directory need a plan and are left out without one, while problems and information are
 * printed either way.
 */
#include <algorithm>
#include <string>

#include "editor/checks/checks.h"
#include "editor/commands/commands.h"
#include "editor/plan/metrics.h"
#include "editor/plan/plan_notes.h"
#include "editor/shown_text.h"
#include "editor/plan/status.h"
#include "editor/plan/status_here.h"
#include "editor/plan/status_json.h"
#include "editor/wrapped_text.h"

namespace pellix::editor {

namespace {

// At most this many command lines of one account or one missed day are shown.
constexpr size_t kCommandsShown = 5;

// A sentence of the status, in lines of at most 80 columns.
void print_item(std::string_view text, std::ostream& out) {
  constexpr size_t kWidth = 80;
  out << wrapped_item(text, kWidth);
}

// An empty list prints nothing, not even its heading.
void print_list(const char* heading, const Findings& items, std::ostream& out) {
  if (items.empty()) return;
  out << heading << '\n';
  for (const Finding& item : items) print_item(finding_line(item), out);
}

void print_commands(const std::vector<std::string>& lines, std::ostream& out) {
  // One line over the limit is still printed, since "and 1 more" would take a line as well. 6
  // lines are all shown; 7 become 5 and "and 2 more".
  const size_t shown_lines = lines.size() <= kCommandsShown + 1 ? lines.size() : kCommandsShown;
  for (size_t i = 0; i < shown_lines; ++i) out << "    " << lines[i] << '\n';
  if (shown_lines < lines.size()) out << "    and " << lines.size() - shown_lines << " more\n";
}

void print_last_run(const Status& status, const RunHistory& history, std::ostream& out) {
  // With the log switched off nothing can be said of past runs, so the failure and the stopped
  // daily run below are passed over too.
  if (!status.log_kept) {
    out << "Last run: not known, for the log switch is off.\n";
    return;
  }
  if (!status.last_account) {
    out << (history.log_found ? "Last run: none, for PELLIX.LOG holds no account.\n"
                              : "Last run: none, for PELLIX.LOG is not there.\n");
  } else {
    const LogAccount& account = *status.last_account;
    out << "Last run: " << account.date;
    // An account without entries is read by its no_changes mark: with it the run had nothing to
    // change, without it the run ended early.
    if (account.no_changes) {
      out << ", no changes.\n";
    } else if (account.entries.empty()) {
      out << ", ended before any command.\n";
    } else {
      out << ", " << account.entries.size()
          << (account.entries.size() == 1 ? " record with commands:\n"
                                          : " records with commands:\n");
      print_commands(account.entries, out);
    }
  }
  // Stands apart from the account, so a failure is told even when the log holds none.
  // last_run_failed must go with a report in `history`, which is dereferenced here untested.
  if (status.last_run_failed) {
    out << "  It failed: pellix.err, written after the log, holds " << report_named(*history.report)
        << ".\n";
  }
  if (status.daily_run_stopped) {
    out << (status.last_account ? "The daily run has stopped: no account for today or yesterday.\n"
                                : "No run has kept an account in PELLIX.LOG yet.\n");
  }
}

void print_missed_days(const Plan& plan, const Status& status, std::ostream& out) {
  if (!status.log_kept) {
    out << "Missed days: not known, for the log switch is off.\n";
    return;
  }
  if (status.missed.empty()) {
    out << "Missed days: none.\n";
    return;
  }
  out << "Missed days, with no account in PELLIX.LOG and commands that never ran:\n";
  for (const MissedDay& day : status.missed) {
    out << "  " << date_of(day.day)
        << (day.in_place ? ", in place now:\n" : ", needs attention:\n");
    std::vector<std::string> lines;
    // `events` is a half-open range of indexes into plan.events: 3 and 5 give events 3 and 4.
    for (size_t i = day.events.first; i < day.events.second; ++i) {
      const Event& event = plan.events[i];
      lines.push_back("record " + std::to_string(event.record) + ": " + command_line(plan, event));
    }
    print_commands(lines, out);
  }
}

void print_live_directory(const Plan& plan, const Status& status, std::ostream& out) {
  out << "Live directory " << shown(plan.settings.destination_directory);
  // Both lists must be empty before the directory counts as it should be; either one alone brings
  // up the longer text.
  if (status.drift.empty() && status.not_live.empty()) {
    out << ": as the schedule says.\n";
    return;
  }
  out << ", not as the schedule says:\n";
  for (const NotLive& not_live : status.not_live) {
    print_item(
        shown(plan.destinations[not_live.destination]) + ": " + not_live_text(plan, not_live), out);
  }
  for (const Drift& drift : status.drift) {
    print_item(shown(plan.destinations[drift.destination]) + ": " + drift_text(plan, drift), out);
  }
  // The hint depends on drift alone: when there are only not_live entries, it is not printed.
  if (!status.drift.empty()) {
    out << "  (pellix-edit status --commands | pellix-command puts it right)\n";
  }
}

void print_status(const Judged& judged, std::ostream& out) {
  const Status& status = judged.status;
  out << "Status of " << judged.directory << " on " << date_of(status.today) << '\n';
  print_list("Problems that end every run:", status.problems, out);
  // These three sections dereference the plan, so they stay behind this test.
  if (judged.here.plan) {
    print_last_run(status, judged.here.history, out);
    print_missed_days(*judged.here.plan, status, out);
    print_live_directory(*judged.here.plan, status, out);
  }
  print_list("Information:", status.information, out);
  out << '\n';
  const size_t attention = status.attention();
  if (attention == 0) {
    out << "Everything is as the schedule says.\n";
  } else {
    out << attention
        << (attention == 1 ? " thing needs attention.\n" : " things need attention.\n");
  }
}

}  // namespace

int status(const Session& session, const StatusForm& form) {
  const host::Date today = session.machine.clock.today();
  const Judged judged = judge_here(session, today);
  if (form.metrics) {
    session.out << status_metrics(judged, session.machine.clock);
    return 0;
  }
  if (form.commands_only) {
    // Problems go to err, so that out carries nothing but command lines for the program that reads
    // the pipe.
    for (const Finding& problem : judged.status.problems) {
      session.err << "pellix-edit: " << finding_line(problem) << '\n';
    }
    for (const std::string& line : judged.status.commands) session.out << line << '\n';
    // A list of commands for a pipe: it fails only when there is no plan to list them from.
    return judged.here.plan ? 0 : 1;
  }
  if (form.json) {
    session.out << status_json(judged, session.machine.host_files, today);
  } else {
    print_status(judged, session.out);
  }
  // JSON and text share this status, which rests on the same count that the text prints in its
  // last line.
  return judged.status.attention() == 0 ? 0 : 1;
}

}  // namespace pellix::editor
