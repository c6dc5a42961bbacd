/*
 * Writes a judged status as one JSON object through a writer that appends to a string. Members
 * that need the plan or the kept log go through member_or_null, while the lists of drifts,
 * commands and findings are written in any case, if need be empty. The helpers add to whatever
 * object or array is open, so the order of the calls is the order of the members.
 */
#include "editor/plan/status_json.h"

#include "editor/plan/json_report.h"
#include "schedule/calendar_date.h"
#include "schedule/error_texts.h"
#include "schedule/json_shapes.h"
#include "textio/json_writer.h"

namespace pellix::editor {

namespace {

const char* drift_state(DriftKind kind) {
  switch (kind) {
    case DriftKind::missing:
      return "missing";
    case DriftKind::still_there:
      return "still_there";
    case DriftKind::different:
      return "different";
    case DriftKind::unreadable:
      // Leaving the switch here lets one return serve both this kind and the end of the function,
      // which must return something for any value.
      break;
  }
  return "unreadable";
}

const char* today_run_name(TodayRun run) {
  switch (run) {
    case TodayRun::done:
      return "done";
    case TodayRun::to_come:
      return "to_come";
    case TodayRun::unknown:
      break;
  }
  return "unknown";
}

// The record of an event and its date, as the record's field holds it.
void event_members(JsonWriter& json, const Plan& plan, const Event& event) {
  // Adds members to an object that the caller has already begun and will end.
  json.key("record");
  json.value(static_cast<int64_t>(event.record));
  // Records are numbered from 1 and the vector from 0, so record 1 is at index 0.
  const Record& record = plan.records[event.record - 1];
  date_members(json, "date",
               event.kind == EventKind::copy ? record.copy_date : record.delete_date);
}

void json_last_run(JsonWriter& json, const LogAccount& account) {
  json.begin_object();
  date_members(json, "date", account.date);
  json.key("commands");
  json.begin_array();
  for (const std::string& line : account.entries) json_command(json, 0, line);
  json.end_array();
  json.key("no_changes");
  json.value(account.no_changes);
  json.end_object();
}

void json_error_report(JsonWriter& json, const ErrorReport& report) {
  json.begin_object();
  // Both keys are written as null, so that a report without a date still has them.
  if (report.date.empty()) {
    json.key("date");
    json.null();
    json.key("date_text");
    json.null();
  } else {
    date_members(json, "date", report.date);
  }
  member_or_null(json, "code", report.code != 0, [&] { json.value(int{report.code}); });
  member_or_null(json, "text", report.code != 0, [&] { json.value(error_text(report.code)); });
  json.end_object();
}

void json_missed_days(JsonWriter& json, const Plan& plan, const Status& status) {
  json.begin_array();
  for (const MissedDay& day : status.missed) json_missed_day(json, plan, day);
  json.end_array();
}

// Of a status without a plan, both lists are empty.
void json_drift(JsonWriter& json, const Plan* plan, const Status& status) {
  json.begin_array();
  for (const Drift& drift : status.drift) {
    const Event& event = plan->events[drift.event];
    json.begin_object();
    json.key("destination");
    json.value(plan->destinations[drift.destination]);
    json.key("state");
    json.value(drift_state(drift.kind));
    event_members(json, *plan, event);
    // A delete has no source, and kNone must not be used as an index.
    member_or_null(json, "source", event.source != kNone,
                   [&] { json.value(plan->sources[event.source]); });
    json.key("text");
    json.value(drift_text(*plan, drift));
    json.key("repair");
    // The repair is the very event whose effect is not there, to be carried out again.
    json_event(json, *plan, event);
    json.end_object();
  }
  json.end_array();
}

void json_not_live(JsonWriter& json, const Plan* plan, const Status& status) {
  json.begin_array();
  for (const NotLive& not_live : status.not_live) {
    const Event& event = plan->events[not_live.event];
    json.begin_object();
    json.key("destination");
    json.value(plan->destinations[not_live.destination]);
    event_members(json, *plan, event);
    json.key("source");
    // No test for kNone is needed, because only copies are put in not_live.
    json.value(plan->sources[event.source]);
    json.key("due_today");
    json.value(not_live.to_come);
    json.key("text");
    json.value(not_live_text(*plan, not_live));
    json.end_object();
  }
  json.end_array();
}

}  // namespace

std::string status_json(const Judged& judged, host::HostFiles& host_files,
                        const host::Date& today) {
  std::string text;
  const Status& status = judged.status;
  // Points into `judged`, or is null when the files gave no plan. It is read only behind a test
  // for null or inside loops over lists that stay empty without a plan.
  const Plan* plan = judged.here.plan ? &*judged.here.plan : nullptr;
  // Members drawn from the log need both a plan, without which no judging took place, and the log
  // switch on. Otherwise a default false would read like a finding.
  const bool kept = plan != nullptr && status.log_kept;
  const RunHistory& history = judged.here.history;
  JsonWriter json(text);
  begin_edit_report(json, host_files, today);
  member_or_null(json, "log_kept", plan != nullptr, [&] { json.value(status.log_kept); });
  json.key("today_run");
  json.value(today_run_name(plan != nullptr ? status.today_run : TodayRun::unknown));
  // The optional is opened inside the lambda, since it may be empty when this line is reached.
  member_or_null(json, "last_run", kept && status.last_account,
                 [&] { json_last_run(json, *status.last_account); });
  member_or_null(json, "last_run_failed", kept, [&] { json.value(status.last_run_failed); });
  member_or_null(json, "daily_run_stopped", kept, [&] { json.value(status.daily_run_stopped); });
  // The report depends on neither the plan nor the log switch, so it is given whenever one was
  // read.
  member_or_null(json, "error_report", history.report.has_value(),
                 [&] { json_error_report(json, *history.report); });
  member_or_null(json, "missed_days", kept, [&] { json_missed_days(json, *plan, status); });
  json.key("drift");
  json_drift(json, plan, status);
  json.key("not_live");
  json_not_live(json, plan, status);
  json.key("commands");
  json.begin_array();
  // The same events in the same order as the repairs in the drift list.
  for (const Drift& drift : status.drift) json_event(json, *plan, plan->events[drift.event]);
  json.end_array();
  json.key("problems");
  json_findings(json, status.problems, false);
  json.key("information");
  json_findings(json, status.information, true);
  member_or_null(json, "next_change", status.next_change.has_value(),
                 [&] { json.value(iso_date(date_of_day(*status.next_change))); });
  json.key("attention");
  json.value(static_cast<int64_t>(status.attention()));
  json.key("exit_status");
  // Two drifts and a stopped daily run make an attention of 3 and an exit status of 1. Missed days
  // are not part of the count, so alone they leave it at 0.
  json.value(status.attention() == 0 ? 0 : 1);
  json.end_object();
  text += '\n';
  return text;
}

}  // namespace pellix::editor
