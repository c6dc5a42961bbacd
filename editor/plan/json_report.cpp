/*
 * Writes the parts that the JSON reports have in common, straight to the JsonWriter.
 * begin_edit_report leaves its object open, so the caller adds its own members and closes it,
 * while each of the other functions writes one whole value. A missed day is built from its events,
 * and an event from its command line, which is made afresh from the plan.
 */
#include "editor/plan/json_report.h"

#include "schedule/calendar_date.h"
#include "schedule/json_shapes.h"

namespace pellix::editor {

void begin_edit_report(JsonWriter& json, host::HostFiles& host_files, const host::Date& today) {
  begin_json_report(json);
  const std::optional<std::string> directory = host_files.working_directory();
  member_or_null(json, "directory", directory.has_value(), [&] { json.value(*directory); });
  json.key("today");
  json.value(iso_date(today));
}

void json_finding(JsonWriter& json, const Finding& finding, bool information) {
  json.begin_object();
  json.key("kind");
  json.value(kind_name(finding.kind));
  json.key("information");
  json.value(information);
  member_or_null(json, "file", !finding.file.empty(), [&] { json.value(finding.file); });
  member_or_null(json, "line", finding.line > 0, [&] { json.value(finding.line); });
  // Records count from 1, so 0 is free to mean that the finding is about no record.
  member_or_null(json, "record", finding.record != 0,
                 [&] { json.value(static_cast<int64_t>(finding.record)); });
  member_or_null(json, "command", !finding.command.empty(),
                 [&] { json_command(json, finding.record, finding.command); });
  json.key("text");
  json.value(finding.text);
  json.end_object();
}

void json_findings(JsonWriter& json, const Findings& findings) {
  json.begin_array();
  for (const Finding& finding : findings) json_finding(json, finding, is_information(finding.kind));
  json.end_array();
}

void json_findings(JsonWriter& json, const Findings& findings, bool information) {
  json.begin_array();
  for (const Finding& finding : findings) json_finding(json, finding, information);
  json.end_array();
}

void json_event(JsonWriter& json, const Plan& plan, const Event& event) {
  json_command(json, event.record, command_line(plan, event));
}

void json_missed_day(JsonWriter& json, const Plan& plan, const MissedDay& day) {
  json.begin_object();
  json.key("date");
  json.value(iso_date(date_of_day(day.day)));
  json.key("in_place");
  json.value(day.in_place);
  json.key("commands");
  json.begin_array();
  // day.events is a half-open range of indices into plan.events, so it holds only with the plan it
  // was taken from; equal ends give an empty array.
  for (size_t i = day.events.first; i < day.events.second; ++i) {
    json_event(json, plan, plan.events[i]);
  }
  json.end_array();
  json.end_object();
}

}  // namespace pellix::editor
