/*
 * Judges each whole record of the schedule by itself: its dates, its two names and the length of
 * the command lines it would give. check_records walks the records in file order and passes each
 * to the checks, which append to one list of findings, so a single record can earn several. The
 * command line check also needs the settings, and is left out when they are incomplete.
 */
#include "editor/checks/checks.h"
#include "editor/name_check.h"
#include "editor/files/settings_and_records.h"
#include "editor/shown_text.h"
#include "schedule/calendar_date.h"
#include "schedule/command_lines.h"

namespace pellix::editor {

namespace {

// A field of a record with what it is called.
struct NamedField {
  const char* name;
  // A reference, not a copy: a NamedField must not outlive the field it names.
  const FieldAt& field;
};

// The colon and space are part of the result, so callers here add their text directly.
std::string record_name(size_t record) {
  return "record " + std::to_string(record) + ": ";
}

std::string date_problem_text(DateProblem problem) {
  switch (problem) {
    case DateProblem::not_a_date_text:
      return "is not a date MM-DD-YYYY, so it never equals today's date";
    case DateProblem::not_a_calendar_date:
      return "is not a real date, so it never comes";
    case DateProblem::year_never_comes:
      return "lies outside the years " + std::to_string(kFirstYear) + " to " +
             std::to_string(kLastYear) + " that the clock gives, so it never comes";
    case DateProblem::none:
      break;
  }
  // Reached for DateProblem::none, which check_dates skips before it asks for a text.
  return "";
}

void check_dates(const FileReading& schedule, size_t number, const RecordIn& record,
                 Findings& findings) {
  // Stays true only if neither date has a problem; the comparison below depends on it.
  bool both = true;
  for (const NamedField& date : {NamedField{field_name::copy_date, record.copy_date},
                                 NamedField{field_name::delete_date, record.delete_date}}) {
    const DateProblem problem = date_text_problem(date.field.value);
    if (problem == DateProblem::none) continue;
    both = false;
    findings.push_back({FindingKind::bad_date, schedule.name, date.field.line,
                        record_name(number) + "the " + date.name + " " + shown(date.field.value) +
                            " " + date_problem_text(problem)});
  }
  const FieldAt& copy = record.copy_date;
  const FieldAt& del = record.delete_date;
  // Testing both first keeps parse_date's result from being dereferenced for a bad date. Day
  // numbers are compared because the texts begin with the month and would put a January before the
  // December that precedes it. Equal dates pass.
  if (both && day_number(*parse_date(del.value)) < day_number(*parse_date(copy.value))) {
    findings.push_back({FindingKind::delete_before_copy, schedule.name, del.line,
                        record_name(number) + "the delete date " + del.value +
                            " comes before the copy date " + copy.value});
  }
}

void check_names(const FileReading& schedule, size_t number, const RecordIn& record,
                 Findings& findings) {
  for (const NamedField& name :
       {NamedField{field_name::source_name, record.source_name},
        NamedField{field_name::destination_name, record.destination_name}}) {
    const auto problem = name_problem(name.field.value, NameRole::file_name);
    if (!problem) continue;
    const std::string what = record_name(number) + "the " + name.name;
    // An empty name has no value to show, so it gets a kind and a text of its own.
    if (name.field.value.empty()) {
      findings.push_back(
          {FindingKind::empty_name, schedule.name, name.field.line, what + " is empty"});
    } else {
      // climbs_out just picks the kind for a name that name_problem has already turned down; the
      // wording comes from name_problem either way.
      const FindingKind kind =
          climbs_out(name.field.value) ? FindingKind::climbing_name : FindingKind::bad_character;
      findings.push_back({kind, schedule.name, name.field.line,
                          what + " " + shown(name.field.value) + " " + *problem});
    }
  }
}

void check_command_lines(const FileReading& schedule, size_t number, const RecordIn& record,
                         const Settings& settings, Findings& findings) {
  const Record values = values_of(record);
  const size_t copy = copy_command_line(settings, values).size();
  const size_t del = delete_command_line(settings, values).size();
  // The copy line decides whether there is a finding, and a line of exactly kMaxCommandLine
  // characters passes. The delete line's length merely changes the wording, so a record gets one
  // finding for both.
  if (copy <= kMaxCommandLine) return;
  const std::string lines = del > kMaxCommandLine
                                ? "copy and delete command lines have " + std::to_string(copy) +
                                      " and " + std::to_string(del) + " characters"
                                : "copy command line has " + std::to_string(copy) + " characters";
  findings.push_back({FindingKind::command_too_long, schedule.name, record.copy_date.line,
                      record_name(number) + "its " + lines + "; a run refuses more than " +
                          std::to_string(kMaxCommandLine) + " and ends with " +
                          error_named(code::illegal_function_call)});
}

}  // namespace

void check_records(const FileReading& schedule, const FileReading& settings, Findings& findings) {
  const bool with_settings = settings_complete(settings);
  // Taken even from incomplete settings, but handed on only when with_settings is true.
  const Settings values = settings_of(settings);
  const std::vector<RecordIn> records = records_in(schedule);
  // Numbers start at 1 because they appear in the messages; the index is one less.
  for (size_t number = 1; number <= records.size(); ++number) {
    const RecordIn& record = records[number - 1];
    check_dates(schedule, number, record, findings);
    check_names(schedule, number, record, findings);
    if (with_settings) check_command_lines(schedule, number, record, values, findings);
  }
}

}  // namespace pellix::editor
