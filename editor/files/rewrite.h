#pragma once
// What a change needs of the file it rewrites: that the file reads as its author
// meant, so that writing back what a run reads keeps what was there.
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "editor/files/file_reading.h"
#include "editor/checks/finding.h"
#include "schedule/record.h"
#include "schedule/settings.h"

namespace pellix::editor {

// Raises FileProblem for a file that is there but cannot be read to its end, or
// whose lines a run joins (--fix-line-ends mends those first).
void require_rewritable(const FileReading& file);

// The schedule's whole records, to be written again. Raises FileProblem when its
// fields do not fall into records as its author meant; empty lines after the last
// record are left out, and `out` says so.
std::vector<Record> records_to_keep(const FileReading& schedule, std::ostream& out);

// What a change of the schedule does with data after an end-of-file mark, which
// no run reads: refuse to go on, keep it as it is, or drop it.
enum class AfterMark { refuse, keep, drop };

// How the rewritten schedule ends after its records: as the old one did after its
// data when that is nothing, a mark alone or a mark and blanks; otherwise with the
// mark and what follows it kept byte for byte, or the mark alone. Raises
// FileProblem, naming where the data starts, when `choice` is refuse.
std::string after_the_records(const FileReading& schedule, AfterMark choice);

// The record's line of the schedule file. Raises FileProblem, naming `what`, for
// a value that cannot be written.
std::string record_line(const Record& record, std::string_view what);
// The schedule file's text: one record a line.
std::string schedule_text(const std::vector<Record>& records);
// The settings file's text: the three settings, one a line.
std::string settings_text(const Settings& settings);

// The longest command line, copy or delete, that any of `records` gives with
// `settings`, and the record (from 1) that gives it.
struct LongestCommand {
  size_t record = 0;
  size_t length = 0;
};
LongestCommand longest_command(const std::vector<Record>& records, const Settings& settings);

// Each finding that is not information on `err`, as a warning.
void print_warnings(const Findings& findings, std::ostream& err);

}  // namespace pellix::editor
