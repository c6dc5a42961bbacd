/*
 * Judges the live directory against the plan and the accounts of past runs, then puts the results
 * into words. The days to judge by are settled first, from the log when it is kept, and each
 * destination is compared with the plan by them. Missed days and information follow, because they
 * are worked out from the drift and not-live lists. Drifts and the rest refer to events and
 * destinations by index, so a Status can be read only together with the plan it was made from.
 */
#include "editor/plan/status.h"

#include <algorithm>
#include <limits>

#include "editor/checks/checks.h"
#include "editor/plan/plan_notes.h"
#include "editor/plan/screen_files.h"
#include "editor/shown_text.h"
#include "schedule/date_text.h"
#include "schedule/file_names.h"
#include "textio/failure.h"

namespace pellix::editor {

namespace {

// The screens of the live directory against the plan, one destination at a time.
class LiveDirectory {
 public:
  // One empty slot for each source of the plan, filled when a comparison first needs that source.
  LiveDirectory(const Plan& plan, host::HostFiles& host)
      : plan_(plan), host_(host), sources_(plan.sources.size()) {}

  // The drift of `destination` from `target`, or empty when it holds `target` or `other`.
  std::optional<Drift> drift(size_t destination, const LiveState& target, const LiveState& other) {
    // Unless both states say something about the destination, there is nothing firm to compare
    // with, so no drift is reported.
    if (target.holds == LiveState::Holds::unsaid || other.holds == LiveState::Holds::unsaid) {
      return std::nullopt;
    }
    const ScreenFile screen =
        find_screen(host_, plan_.settings.destination_directory, plan_.destinations[destination]);
    // The kind given here is provisional: holds sets the real one before it returns false.
    Drift against_target{destination, DriftKind::missing, target.event, {}};
    if (holds(screen, target, against_target)) return std::nullopt;
    Drift against_other{destination, DriftKind::missing, other.event, {}};
    // The second state is tried only when it differs, which spares reading the same files twice.
    // If neither fits, the drift told is the one from `target`. For example, when today's copy
    // replaces A with B and the log is off, a screen holding A or B passes, and one holding C is
    // reported as different from B.
    if (other != target && holds(screen, other, against_other)) return std::nullopt;
    return against_target;
  }

 private:
  // Whether `screen` is what `state` says; else `drift` says how it is not.
  bool holds(const ScreenFile& screen, const LiveState& state, Drift& drift) {
    // After a delete, a directory under the name counts as still there, just as a file does. The
    // kind is set even when the result is true; drift then throws the record away.
    if (state.holds == LiveState::Holds::nothing) {
      drift.kind = DriftKind::still_there;
      return !screen.present && !screen.directory;
    }
    if (screen.directory) {
      drift.kind = DriftKind::unreadable;
      drift.problem = "a directory stands there";
      return false;
    }
    if (!screen.present) {
      drift.kind = DriftKind::missing;
      return false;
    }
    // The state `unsaid` was turned away in drift and `nothing` above, so the event's source is
    // used as an index without a test for kNone.
    const ScreenFile& source = source_screen(plan_.events[state.event].source);
    const std::optional<bool> same =
        same_bytes(host_, screen.host_path, source.host_path, drift.problem);
    // An empty result means that a file could not be read, and same_bytes has then put the reason
    // in drift.problem. It counts as not holding, so the destination is reported rather than
    // passed over.
    drift.kind = same ? DriftKind::different : DriftKind::unreadable;
    return same.value_or(false);
  }

  // The lookup is kept, so several destinations fed from one source resolve it once; the bytes are
  // still read for each comparison. The reference stays good because sources_ is never resized
  // after construction.
  const ScreenFile& source_screen(size_t source) {
    if (!sources_[source]) {
      sources_[source] =
          find_screen(host_, plan_.settings.source_directory, plan_.sources[source]);
    }
    return *sources_[source];
  }

  // Plan and host are held by reference and must outlive this object.
  const Plan& plan_;
  host::HostFiles& host_;
  std::vector<std::optional<ScreenFile>> sources_;
};

// Called only when the log is kept. Otherwise today_run stays unknown and the two flags stay
// false.
void last_run(const RunHistory& history, int today, Status& status) {
  // This is the last account in the order of the log, not necessarily the one with the latest
  // date.
  if (!history.accounts.empty()) status.last_account = history.accounts.back();
  const bool recent =
      std::any_of(history.accounts.begin(), history.accounts.end(),
                  [&](const LogAccount& a) { return a.day == today || a.day == today - 1; });
  // Yesterday's account is enough, since today's run may still be to come. With today as day 100,
  // an account of day 99 or 100 will do; with none later than 98, or none at all, the daily run
  // counts as stopped.
  status.daily_run_stopped = !recent;
  status.today_run = std::any_of(history.accounts.begin(), history.accounts.end(),
                                 [&](const LogAccount& a) { return a.day == today; })
                         ? TodayRun::done
                         : TodayRun::to_come;
  // Without a log, a report by itself counts as a failed last run. With one, equal times count
  // too: a report written at 500 is a failure against a log of 500, but not against a log of 501.
  status.last_run_failed =
      history.report && (!history.log_found || history.report->written >= history.log_written);
  if (!history.log_problem.empty()) {
    status.problems.push_back({FindingKind::unreadable_file, kActivityLogName, 0,
                               history.log_problem});
  }
}

// The last event of `destination` up to and including `day`, whether it changes
// anything or not.
std::optional<size_t> last_event(const Plan& plan, size_t destination, int day) {
  // The search needs the destination's events in day order. It finds the first event after `day`,
  // and the one before that is the answer: for events on days 5, 9, 9 and 12 and day 9 it stops at
  // 12 and returns the second 9.
  const std::vector<size_t>& events = plan.events_of[destination];
  const auto at = std::upper_bound(events.begin(), events.end(), day, [&](int d, size_t event) {
    return d < plan.events[event].day;
  });
  if (at == events.begin()) return std::nullopt;
  return *(at - 1);
}

const char* command_name(EventKind kind) {
  return kind == EventKind::copy ? "copy" : "delete";
}

// A destination whose last event comes before the log's first account: no account
// says that a run carried it out, so status does not judge it.
Finding not_judged(const Plan& plan, size_t destination, size_t event_index,
                   const LogAccount& first) {
  const Event& event = plan.events[event_index];
  return {FindingKind::before_log,
          {},
          0,
          shown(plan.destinations[destination]) + " is not judged: its last command, " +
              record_name(event.record) + "'s " + command_name(event.kind) + " of " +
              date_of(event.day) + ", comes before the first account of " + kActivityLogName +
              " (" + first.date + "), so no account says that a run carried it out",
          event.record,
          command_line(plan, event)};
}

}  // namespace

std::vector<MissedDay> missed_days(const Plan& plan, const std::vector<LogAccount>& accounts,
                                   int today) {
  std::vector<MissedDay> missed;
  if (accounts.empty()) return missed;
  std::vector<int> days;
  days.reserve(accounts.size());
  for (const LogAccount& account : accounts) days.push_back(account.day);
  // The days are sorted for the binary search below, as the accounts come in the order of the log,
  // which need not be that of the dates.
  std::sort(days.begin(), days.end());
  // Today is left out because its run may still come. With a first account of day 10 and today 14,
  // days 10 to 13 are looked at; if accounts exist for 10 and 12 and events fall on 11, 11 and 13,
  // the missed days are 11, with both its events, and 13.
  const auto [begin, end] = events_between(plan, accounts.front().day, today - 1);
  for (size_t i = begin; i < end;) {
    // Takes in all events of one day, which must stand together in plan.events, so that a day is
    // listed once with its half-open range of indexes.
    size_t next = i;
    while (next < end && plan.events[next].day == plan.events[i].day) ++next;
    if (!std::binary_search(days.begin(), days.end(), plan.events[i].day)) {
      missed.push_back({plan.events[i].day, {i, next}, false});
    }
    i = next;
  }
  return missed;
}

namespace {

// The days status judges by.
struct Days {
  int today = 0;
  int judged = 0;      // the last day whose events have run
  int last = 0;        // the last day whose events may have run
  int known_from = 0;  // the first day whose events are known to have run, if they did
};

// What status does not judge: destinations whose last events (by index) are of no
// run the log shows; and the copies it tells of as not live.
struct Unjudged {
  std::vector<std::pair<size_t, size_t>> destinations;
  // Indexed like plan.events. judge_destinations gives it its size before it reaches plan_notes.
  std::vector<bool> told;
};

// Each destination against the plan: drifting, not live, or not judged.
void judge_destinations(const Plan& plan, const Days& days, host::HostFiles& host,
                        Status& status, Unjudged& unjudged) {
  // One object serves the whole loop, so that what it has looked up of the sources is shared
  // between destinations.
  LiveDirectory live(plan, host);
  unjudged.told.assign(plan.events.size(), false);
  for (size_t destination = 0; destination < plan.destinations.size(); ++destination) {
    // A copy due by today's run that finds no source screen: the due screen is not live.
    if (const auto latest = last_event(plan, destination, days.today)) {
      const Event& event = plan.events[*latest];
      // The last event is looked at whether it changes anything or not, so a copy without effect
      // is caught here instead of being hidden behind an earlier one that worked.
      if (event.kind == EventKind::copy && !event.changes) {
        if (event.day < days.known_from) {
          unjudged.destinations.push_back({destination, *latest});
          continue;
        }
        status.not_live.push_back({destination, *latest, event.day > days.last});
        unjudged.told[*latest] = true;
        // A copy that is already due has been told as not live, and a drift for the same
        // destination would repeat it. One still to come falls through, because the screen there
        // now must still match the earlier events.
        if (event.day <= days.last) continue;
      }
    }
    const LiveState after = state_after(plan, destination, days.last);
    // The event here can be an earlier one than the latest looked at above, so its day is tested
    // again. `holds` is tested first, so that the event is read only for a state that says
    // something.
    if (after.holds != LiveState::Holds::unsaid &&
        plan.events[after.event].day < days.known_from) {
      unjudged.destinations.push_back({destination, after.event});
      continue;
    }
    const LiveState before = state_after(plan, destination, days.judged);
    if (auto drift = live.drift(destination, after, before)) status.drift.push_back(*drift);
  }
  // The loop gathers by destination; sorting by event index puts the lists in the order of
  // plan.events.
  std::sort(status.drift.begin(), status.drift.end(),
            [](const Drift& a, const Drift& b) { return a.event < b.event; });
  std::sort(status.not_live.begin(), status.not_live.end(),
            [](const NotLive& a, const NotLive& b) { return a.event < b.event; });
  std::sort(unjudged.destinations.begin(), unjudged.destinations.end(),
            [](const auto& a, const auto& b) { return a.second < b.second; });
  // The commands are made after the sort, so that each stands at the same position as the drift it
  // repairs.
  for (const Drift& drift : status.drift) {
    status.commands.push_back(command_line(plan, plan.events[drift.event]));
  }
}

// Whether the days missed are in place now: no destination of their events is out
// of place or not live.
void judge_missed_days(const Plan& plan, Status& status) {
  std::vector<bool> drifting(plan.destinations.size(), false);
  for (const Drift& drift : status.drift) drifting[drift.destination] = true;
  for (const NotLive& not_live : status.not_live) drifting[not_live.destination] = true;
  for (MissedDay& day : status.missed) {
    // A day is in place until one of its destinations is found wrong. With copies to destinations
    // 0 and 3 and a drift on 3, it is not in place. The day remains in the list either way.
    day.in_place = true;
    for (size_t i = day.events.first; i < day.events.second; ++i) {
      if (drifting[plan.events[i].destination]) day.in_place = false;
    }
  }
}

// What needs no attention, in the order status says it.
void tell_information(const Plan& plan, const RunHistory& history, const Days& days,
                      const Unjudged& unjudged, host::HostFiles& host, Status& status) {
  Findings& information = status.information;
  // The host is asked only when something drifts, as a missing directory then explains the drifts.
  if (!status.drift.empty() && !directory_exists(host, plan.settings.destination_directory)) {
    information.push_back({FindingKind::missing_directory, {}, 0,
                           "the live directory " + shown(plan.settings.destination_directory) +
                               " is not on this host"});
  }
  // One sentence replaces a line for each destination when the log has no account. It also guards
  // the call of front() below: with no accounts, the loop there has nothing to go through.
  if (!unjudged.destinations.empty() && history.accounts.empty()) {
    information.push_back({FindingKind::before_log, {}, 0,
                           "no screen of the live directory is judged: " +
                               std::string(kActivityLogName) +
                               " holds no account, so no command is known to have run"});
  } else {
    for (const auto& [destination, event] : unjudged.destinations) {
      information.push_back(not_judged(plan, destination, event, history.accounts.front()));
    }
  }
  plan_notes(plan, days.known_from, days.last, information, unjudged.told);
  if (status.today_run == TodayRun::to_come) {
    const auto [begin, end] = events_between(plan, days.today, days.today);
    for (size_t i = begin; i < end; ++i) {
      const Event& event = plan.events[i];
      const std::string line = command_line(plan, event);
      information.push_back({FindingKind::due_today, {}, 0,
                             "due at today's run: " + record_name(event.record) + ": " + line,
                             event.record, line});
    }
  }
  if (!status.log_kept) {
    information.push_back(
        {FindingKind::log_off, {}, 0,
         "the log switch is off, so status cannot know the last run or the missed days, nor "
         "whether today's run has been: a screen that today's commands change is right as "
         "before them or as after them"});
    if (history.report) {
      information.push_back({FindingKind::error_report, kErrorReportName, 0,
                             std::string(kErrorReportName) + " holds " +
                                 report_named(*history.report) +
                                 "; without the log, status cannot tell whether a run since has "
                                 "worked"});
    }
  }
}

}  // namespace

Status judge(const Plan& plan, const RunHistory& history, bool log_kept, int today,
             host::HostFiles& host) {
  Status status;
  status.today = today;
  status.log_kept = log_kept;
  // This must come before the days are set, because they depend on today_run.
  if (log_kept) last_run(history, today, status);
  Days days;
  days.today = today;
  // With today as day 100, judged and last are 100 and 100 when today's run is done, 99 and 99
  // when it is to come, and 99 and 100 when that is unknown. Only in the last case can the two
  // states of a destination differ.
  days.judged = status.today_run == TodayRun::done ? today : today - 1;
  days.last = status.today_run == TodayRun::to_come ? today - 1 : today;
  // With the log kept, an event is known to have run only from its first account
  // on; without an account, none is.
  days.known_from = !log_kept                  ? std::numeric_limits<int>::min()
                    : history.accounts.empty() ? today
                                               : history.accounts.front().day;
  status.last_day = days.last;

  Unjudged unjudged;
  judge_destinations(plan, days, host, status, unjudged);
  if (log_kept) {
    status.missed = missed_days(plan, history.accounts, today);
    judge_missed_days(plan, status);
  }
  // The search starts after days.last, so while today's run is to come, the next change may be
  // today itself.
  const auto next = std::upper_bound(plan.events.begin(), plan.events.end(), days.last,
                                     [](int day, const Event& e) { return day < e.day; });
  if (next != plan.events.end()) status.next_change = next->day;
  tell_information(plan, history, days, unjudged, host, status);
  return status;
}

std::string report_named(const ErrorReport& report) {
  const std::string date = report.date.empty() ? "" : " of " + report.date;
  if (report.code == 0) return "no error code where a run writes it" + date;
  return error_named(report.code) + date;
}

std::string drift_text(const Plan& plan, const Drift& drift) {
  const Event& event = plan.events[drift.event];
  const std::string by = record_name(event.record);
  const std::string when = " on " + date_of(event.day);
  const std::string source = event.source == kNone ? "" : shown(plan.sources[event.source]);
  switch (drift.kind) {
    case DriftKind::missing:
      return "missing, although " + by + " copied " + source + " into it" + when;
    case DriftKind::still_there:
      return "still there, although " + by + " deleted it" + when;
    case DriftKind::different:
      return "not the same bytes as " + source + ", which " + by + " copied into it" + when;
    case DriftKind::unreadable:
      break;
  }
  // Only a state left by a copy can be unreadable, because holds settles deletes without reading,
  // so there is a source to name here.
  return "cannot be compared with " + source + ", which " + by + " copied into it" + when + ": " +
         drift.problem;
}

std::string not_live_text(const Plan& plan, const NotLive& not_live) {
  const Event& event = plan.events[not_live.event];
  // The source is used without a test for kNone, since judge_destinations records only copies as
  // not live.
  const std::string missing = " finds no source screen " + shown(plan.sources[event.source]) +
                              " in the source directory " +
                              shown(plan.settings.source_directory);
  if (not_live.to_come) {
    return "will not go live: " + record_name(event.record) + "'s copy due at today's run" +
           missing;
  }
  return "not live: " + record_name(event.record) + "'s copy of " + date_of(event.day) + missing;
}

}  // namespace pellix::editor
