/*
 * Adds one record at the end of the schedule file. The arguments are checked before the edit
 * begins, so a bad date or name never takes the lock. The schedule is then read through the
 * FileEdit, its records are collected, the new one goes last and the whole text is replaced at
 * once. Each refusal made here comes before that replacement, and the messages come after it.
 */
#include <sstream>

#include "editor/checks/checks.h"
#include "editor/commands/commands.h"
#include "editor/edit_error.h"
#include "editor/files/file_edit.h"
#include "editor/name_check.h"
#include "editor/files/rewrite.h"
#include "editor/files/settings_and_records.h"
#include "editor/shown_text.h"
#include "schedule/calendar_date.h"
#include "schedule/command_lines.h"
#include "schedule/date_text.h"
#include "schedule/file_names.h"

namespace pellix::editor {

namespace {

host::Date checked_date(std::string_view what, std::string_view text) {
  const auto date = parse_date(text);
  if (!date) {
    throw UsageError{"the " + std::string(what) + " " + shown(text) +
                     " is not a date: give MM-DD-YYYY or YYYY-MM-DD, a real date of the years " +
                     std::to_string(kFirstYear) + " to " + std::to_string(kLastYear)};
  }
  return *date;
}

// name_problem gives the rest of a sentence, which the message puts behind the field and the name.
// A name without a problem comes back unaltered.
std::string checked_name(std::string_view what, std::string_view name) {
  if (const auto problem = name_problem(name, NameRole::file_name)) {
    throw UsageError{"the " + std::string(what) + " " + shown(name) + " " + *problem};
  }
  return std::string(name);
}

// Needs four arguments, as it reads them without looking at the size.
Record checked_record(const std::vector<std::string>& arguments) {
  const host::Date copy = checked_date(field_name::copy_date, arguments[0]);
  const host::Date del = checked_date(field_name::delete_date, arguments[1]);
  // Copy and delete may fall on the same day: 05-10-2024 for both passes, a delete date of
  // 05-09-2024 does not.
  if (day_number(del) < day_number(copy)) {
    throw UsageError{"the delete date " + date_text(del) + " comes before the copy date " +
                     date_text(copy)};
  }
  // Both dates go through date_text, so either way of typing a date is stored in one form.
  return {date_text(copy), date_text(del), checked_name(field_name::source_name, arguments[2]),
          checked_name(field_name::destination_name, arguments[3])};
}

}  // namespace

int add_record(const Session& session, const std::vector<std::string>& arguments,
               AfterMark after_mark) {
  const Record record = checked_record(arguments);

  FileEdit edit(session, kScheduleFileName);
  const Workspace files = edit.read();
  require_rewritable(files.schedule);
  std::ostringstream notes;  // said once the edit is over: no reader holds up the lock
  std::vector<Record> records = records_to_keep(files.schedule, notes);
  const std::string end = after_the_records(files.schedule, after_mark);
  // Command lines can be built only from complete settings, so without them the length goes
  // unchecked. Only the new record is measured, and a line of exactly kMaxCommandLine characters
  // passes.
  if (settings_complete(files.settings)) {
    const LongestCommand longest = longest_command({record}, settings_of(files.settings));
    if (longest.length > kMaxCommandLine) {
      throw UsageError{"with the directories of " + files.settings.name +
                       " this record would get a command line of " +
                       std::to_string(longest.length) + " characters; a run refuses more than " +
                       std::to_string(kMaxCommandLine)};
    }
  }
  records.push_back(record);
  const std::string content = schedule_text(records) + end;
  edit.replace(content);
  session.out << notes.str();
  const std::string line = record_line(record, "the record");
  // The new record is last, so the size is its number: after 4 records it is record 5.
  session.out << files.schedule.name << ": record " << records.size()
              << " added: " << line.substr(0, line.size() - 2) << '\n';

  const Workspace written = edit.read_with(content);
  print_warnings(check_schedule(written.schedule, written.settings, session.machine.clock.today(),
                                session.machine.host_files),
                 session.err);
  return 0;
}

}  // namespace pellix::editor
