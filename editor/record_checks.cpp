#include "editor/calendar_date.h"
#include "editor/checks.h"
#include "editor/name_check.h"
#include "editor/schedule.h"
#include "editor/shown_text.h"
#include "rotation/rotation_pass.h"
#include "textio/command_runner.h"

namespace pellix::editor {

namespace {

// Ends with a colon and a space, unlike the function of this name in plan_notes.cpp, because it
// opens a message.
std::string record_name(size_t record) {
  return "record " + std::to_string(record) + ": ";
}

const char* date_problem_text(DateProblem problem) {
  switch (problem) {
    case DateProblem::not_a_date_text:
      return "is not a date MM-DD-YYYY, so it never equals today's date";
    case DateProblem::not_a_calendar_date:
      return "is not a real date, so it never comes";
    case DateProblem::year_never_comes:
      return "lies outside the years 1980 to 2099 that the clock gives, so it never comes";
    case DateProblem::none:
      break;
  }
  return "";
}

void check_dates(const FileReading& schedule, size_t record, Findings& findings) {
  const FieldAt& copy = record_field(schedule, record, 0);
  const FieldAt& del = record_field(schedule, record, 1);
  bool both = true;
  for (size_t f = 0; f < 2; ++f) {
    const FieldAt& field = record_field(schedule, record, f);
    const DateProblem problem = date_text_problem(field.value);
    if (problem == DateProblem::none) continue;
    both = false;
    findings.push_back({FindingKind::bad_date, schedule.name, field.line,
                        record_name(record) + "the " + kFieldNames[f] + " " + shown(field.value) +
                            " " + date_problem_text(problem)});
  }
  if (both && day_number(*parse_date(del.value)) < day_number(*parse_date(copy.value))) {
    findings.push_back({FindingKind::delete_before_copy, schedule.name, del.line,
                        record_name(record) + "the delete date " + del.value +
                            " comes before the copy date " + copy.value});
  }
}

void check_names(const FileReading& schedule, size_t record, Findings& findings) {
  for (size_t f = 2; f < kRecordFields; ++f) {
    const FieldAt& field = record_field(schedule, record, f);
    const auto problem = name_problem(field.value, NameRole::file_name);
    if (!problem) continue;
    const std::string what = record_name(record) + "the " + kFieldNames[f];
    if (field.value.empty()) {
      findings.push_back({FindingKind::empty_name, schedule.name, field.line, what + " is empty"});
    } else {
      findings.push_back({FindingKind::bad_character, schedule.name, field.line,
                          what + " " + shown(field.value) + " " + *problem});
    }
  }
}

void check_command_lines(const FileReading& schedule, size_t record, const RunState& settings,
                         Findings& findings) {
  const RunState state = record_state(schedule, record, settings);
  const size_t copy = copy_command_line(state).size();
  const size_t del = delete_command_line(state).size();
  if (copy <= kMaxCommandLine) return;
  const std::string lines = del > kMaxCommandLine
                                ? "copy and delete command lines have " + std::to_string(copy) +
                                      " and " + std::to_string(del) + " characters"
                                : "copy command line has " + std::to_string(copy) + " characters";
  findings.push_back(
      {FindingKind::command_too_long, schedule.name, record_field(schedule, record, 0).line,
       record_name(record) + "its " + lines + "; a run refuses more than 124 and ends with " +
           error_named(code::illegal_function_call)});
}

}  // namespace

void check_records(const FileReading& schedule, const FileReading& settings, Findings& findings) {
  const bool with_settings = settings_complete(settings);
  const RunState state = settings_state(settings);
  for (size_t record = 1; record <= whole_records(schedule); ++record) {
    check_dates(schedule, record, findings);
    check_names(schedule, record, findings);
    if (with_settings) check_command_lines(schedule, record, state, findings);
  }
}

}  // namespace pellix::editor
