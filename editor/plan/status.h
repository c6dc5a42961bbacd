#pragma once
// Whether everything is as the schedule says: the last run and whether the daily run
// goes on, the days a run missed, and the live directory against what the plan puts
// there. Which day counts: a run acts on a day's events when it runs, so with the log
// kept today's events count once the log holds today's account, and are otherwise
// due at today's run; with the log off no one can tell, and a destination that
// today's events change may be either as it was before them or as they leave it.
// What counts as run: with the log kept, only what its accounts show, so that a
// destination whose last event comes before the log's first account (a date far in
// the past, which means "never") is not judged; with the log off, every day's.
#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "editor/checks/finding.h"
#include "editor/plan/plan.h"
#include "editor/plan/run_history.h"
#include "host/host_files.h"

namespace pellix::editor {

enum class TodayRun { done, to_come, unknown };

enum class DriftKind { missing, still_there, different, unreadable };

// A destination that is not what the plan puts there.
struct Drift {
  size_t destination = 0;
  DriftKind kind = DriftKind::missing;
  size_t event = 0;     // the event whose effect is not there
  std::string problem;  // why it cannot be compared (unreadable)
};

// A destination whose last copy up to today finds no source screen: the screen the
// schedule means to be live is not, or will not be after today's run.
struct NotLive {
  size_t destination = 0;
  size_t event = 0;      // the copy
  bool to_come = false;  // a copy of today's run, which is still to come
};

// A day from the log's first account up to yesterday with no account, on which the
// plan has events.
struct MissedDay {
  int day = 0;
  std::pair<size_t, size_t> events;  // in plan.events
  bool in_place = false;             // no destination of its events drifts now
};

std::vector<MissedDay> missed_days(const Plan& plan, const std::vector<LogAccount>& accounts,
                                   int today);

struct Status {
  int today = 0;
  bool log_kept = false;
  TodayRun today_run = TodayRun::unknown;
  int last_day = 0;  // the last day whose events may have run: the live directory is of it
  std::optional<LogAccount> last_account;
  bool last_run_failed = false;    // pellix.err was written after the log
  bool daily_run_stopped = false;  // no account for today or yesterday
  std::vector<MissedDay> missed;
  std::vector<Drift> drift;
  std::vector<NotLive> not_live;
  Findings problems;  // what ends every run: each needs attention
  Findings information;
  std::vector<std::string> commands;  // the repair, one command line for each drift
  std::optional<int> next_change;     // the next day with a copy or a delete to run

  size_t attention() const {
    return drift.size() + not_live.size() + problems.size() + (last_run_failed ? 1 : 0) +
           (daily_run_stopped ? 1 : 0);
  }
};

// The status of the live directory of the current directory's settings, its
// screens looked at on `host`.
Status judge(const Plan& plan, const RunHistory& history, bool log_kept, int today,
             host::HostFiles& host);

// "error 53 (File not found) of 12-22-2026": what the error report holds.
std::string report_named(const ErrorReport& report);

// "record 2 deleted it on 12-22-2026" and the like: what a drift is, after the name.
std::string drift_text(const Plan& plan, const Drift& drift);
// "not live: record 1's copy of 12-23-2026 finds no source screen A.TXT in the
// source directory screens", after the name.
std::string not_live_text(const Plan& plan, const NotLive& not_live);

}  // namespace pellix::editor
