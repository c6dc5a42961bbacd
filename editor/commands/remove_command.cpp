/*
 * Takes one record out of the schedule by its number and rewrites the file without it. The form of
 * the number is checked before the edit begins, its range only once the records have been read
 * under the lock. Warnings about the remaining schedule go to err and leave the status at 0.
 */
#include <sstream>

#include "editor/checks/checks.h"
#include "editor/commands/commands.h"
#include "editor/edit_error.h"
#include "editor/files/file_edit.h"
#include "editor/files/rewrite.h"
#include "editor/shown_text.h"
#include "schedule/file_names.h"

namespace pellix::editor {

namespace {

size_t record_number(std::string_view text) {
  // Nine digits fit in an unsigned long, so stoul cannot throw. The digit test also keeps out the
  // signs and blanks that stoul would accept; "007" is 7.
  const bool digits = !text.empty() && text.size() <= 9 &&
                      text.find_first_not_of("0123456789") == std::string_view::npos;
  const size_t number = digits ? std::stoul(std::string(text)) : 0;
  // Records count from 1, so 0 can also stand for text that is no number.
  if (number == 0) {
    throw UsageError{"remove takes a record number as show gives it, not " + shown(text)};
  }
  return number;
}

}  // namespace

int remove_record(const Session& session, std::string_view number_text, AfterMark after_mark) {
  const size_t number = record_number(number_text);

  FileEdit edit(session, kScheduleFileName);
  const Workspace files = edit.read();
  if (files.schedule.missing()) throw FileProblem{files.schedule.name + ": not found"};
  require_rewritable(files.schedule);
  std::ostringstream notes;  // said once the edit is over: no reader holds up the lock
  std::vector<Record> records = records_to_keep(files.schedule, notes);
  if (number > records.size()) {
    throw UsageError{"there is no record " + std::to_string(number) + ": " + files.schedule.name +
                     " holds " + std::to_string(records.size())};
  }
  const std::string end = after_the_records(files.schedule, after_mark);
  // Copied for the message before erase closes the gap. Removing record 2 of 4 turns records 3 and
  // 4 into 2 and 3.
  const Record removed = records[number - 1];
  records.erase(records.begin() + static_cast<std::ptrdiff_t>(number - 1));
  const std::string content = schedule_text(records) + end;
  edit.replace(content);
  session.out << notes.str();
  const std::string line = record_line(removed, "the record");
  session.out << files.schedule.name << ": record " << number
              << " removed: " << line.substr(0, line.size() - 2) << '\n';

  const Workspace written = edit.read_with(content);
  print_warnings(check_schedule(written.schedule, written.settings, session.machine.clock.today(),
                                session.machine.host_files),
                 session.err);
  return 0;
}

}  // namespace pellix::editor
