#include "editor/plan/json_report.h"
#include "editor/plan/plan_notes.h"
#include "editor/plan/timeline.h"
#include "editor/plan/timeline_picture.h"
#include "schedule/calendar_date.h"
#include "schedule/json_shapes.h"
#include "textio/json_writer.h"

namespace pellix::editor {

std::string timeline_json(const Plan& plan, const TimelineMarks& marks, const TimelineForm& given,
                          host::HostFiles& host_files, const host::Date& today,
                          const Findings& problems) {
  const Picture picture = picture_of(plan, marks, given);
  const TimelineForm& form = picture.form;
  std::string out;
  JsonWriter json(out);
  begin_edit_report(json, host_files, today);
  json.key("from");
  json.value(iso_date(date_of_day(form.first)));
  json.key("to");
  json.value(iso_date(date_of_day(picture.last)));
  json.key("days");
  json.value(form.days);
  json.key("log_kept");
  json.value(form.log_kept);
  json.key("sources");
  json.begin_array();
  for (const size_t source : picture.legend) {
    json.begin_object();
    json.key("letter");
    json.value(std::string(1, letter_of(picture, source)));
    json.key("source");
    json.value(plan.sources[source]);
    json.end_object();
  }
  json.end_array();
  json.key("destinations");
  json.begin_array();
  for (const Row& row : picture.rows) {
    json.begin_object();
    json.key("destination");
    json.value(plan.destinations[row.destination]);
    json.key("days");
    json.begin_array();
    for (int column = 0; column < form.days; ++column) {
      const size_t source = row.live[column];
      json.begin_object();
      member_or_null(json, "source", source != kNone, [&] { json.value(plan.sources[source]); });
      json.key("copy");
      json.value((row.marks[column] & kCopied) != 0);
      json.key("delete");
      json.value((row.marks[column] & kDeleted) != 0);
      json.key("stale");
      json.value(row.stale == column);
      json.end_object();
    }
    json.end_array();
    json.end_object();
  }
  json.end_array();
  json.key("other_destinations");
  json.value(static_cast<int64_t>(plan.destinations.size() - picture.rows.size()));
  member_or_null(json, "missed_days", form.log_kept, [&] {
    json.begin_array();
    for (const MissedDay& day : marks.missed) {
      if (day.day < form.first || day.day > picture.last) continue;
      json_missed_day(json, plan, day);
    }
    json.end_array();
  });
  json.key("problems");
  json_findings(json, problems, false);
  Findings information = date_misses(plan);
  plan_notes(plan, form.first, picture.last, information);
  json.key("information");
  json_findings(json, information, true);
  json.key("exit_status");
  json.value(0);
  json.end_object();
  return out + "\n";
}

}  // namespace pellix::editor
