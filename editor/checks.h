#pragma once
// The checks of pellix-edit: everything in the settings file and the schedule file
// that a run would not read or act on as their author meant.
#include <string>

#include "editor/file_reading.h"
#include "editor/finding.h"
#include "textio/failure.h"

namespace pellix::editor {

// The file as text: not there, unreadable, line ends that a run joins, data
// after an end-of-file mark.
void check_text_file(const FileReading& file, Findings& findings);
// The three settings: all there, directories usable and present on this host, the
// log switch ON or OFF.
void check_settings(const FileReading& settings, Findings& findings);
// How the schedule's fields fall into records: whole records, no empty lines, no
// record that shares a line with another and spans lines.
void check_schedule_layout(const FileReading& schedule, Findings& findings);
// Each whole record: its dates, its names, its command lines with `settings`.
void check_records(const FileReading& schedule, const FileReading& settings, Findings& findings);

// Every check, the settings file first.
Findings check_files(const FileReading& settings, const FileReading& schedule);

// "error 62 (Input past end of file)".
std::string error_named(ErrorCode code);
// "a run ends with error 62 (Input past end of file)".
std::string run_ends_with(ErrorCode code);

}  // namespace pellix::editor
