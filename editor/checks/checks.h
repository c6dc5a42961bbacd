#pragma once
// The checks of pellix-edit: everything in the settings file and the schedule file
// that a run would not read or act on as their author meant.
#include <string>

#include "editor/files/file_reading.h"
#include "editor/checks/finding.h"
#include "host/clock.h"
#include "host/host_files.h"
#include "textio/failure.h"

namespace pellix::editor {

// The file as text: not there, unreadable, line ends that a run joins, line
// feeds that a run keeps in a quoted field's value, data after an end-of-file mark.
void check_text_file(const FileReading& file, Findings& findings);
// How many bytes follow the file's end-of-file mark when they hold more than
// blanks and further marks; 0 when there is no such data.
size_t unread_after_mark(const FileReading& file);
// The three settings: all there, directories usable and present on `host`, the
// log switch ON or OFF.
void check_settings(const FileReading& settings, host::HostFiles& host, Findings& findings);
// How the schedule's fields fall into records: whole records, no empty lines, no
// record that shares a line with another and spans lines.
void check_schedule_layout(const FileReading& schedule, Findings& findings);
// Each whole record: its dates, its names, its command lines with `settings`.
void check_records(const FileReading& schedule, const FileReading& settings, Findings& findings);

// What the whole records do from `today` on: a source screen missing from the
// source directory on `host` while its copy is still to come, a record that is the same as
// an earlier one, two records that keep the same destination live over the same
// days; and, as information, a record whose dates have both passed (which is
// not looked at for anything else of these).
void check_plan(const FileReading& schedule, const FileReading& settings, const host::Date& today,
                host::HostFiles& host, Findings& findings);

// Every check of the schedule, in the order of its lines.
Findings check_schedule(const FileReading& schedule, const FileReading& settings,
                        const host::Date& today, host::HostFiles& host);
// Every check, the settings file first.
Findings check_files(const FileReading& settings, const FileReading& schedule,
                     const host::Date& today, host::HostFiles& host);

// "error 62 (Input past end of file)".
std::string error_named(ErrorCode code);
// "a run ends with error 62 (Input past end of file)".
std::string run_ends_with(ErrorCode code);

}  // namespace pellix::editor
