#pragma once
// What a change needs of the file it rewrites: that the file reads as its author
// meant, so that writing back what a run reads keeps what was there.
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "editor/file_reading.h"
#include "editor/finding.h"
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

// Each finding on `err`, as a warning.
void print_warnings(const Findings& findings, std::ostream& err);

}  // namespace pellix::editor
