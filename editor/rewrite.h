#pragma once
// What a change needs of the file it rewrites: that the file reads as its author
// meant, so that writing back what a run reads keeps what was there.
#include <array>
#include <ostream>
#include <string>
#include <vector>

#include "editor/file_reading.h"
#include "editor/finding.h"
#include "rotation/run_state.h"

namespace pellix::editor {

using RecordValues = std::array<std::string, 4>;

// Raises FileProblem for a file that is there but cannot be read to its end, or
// whose lines a run joins (--fix-line-ends mends those first).
void require_rewritable(const FileReading& file);

// The schedule's whole records, to be written again. Raises FileProblem when its
// fields do not fall into records as its author meant; empty lines after the last
// record are left out, and `out` says so.
std::vector<RecordValues> records_to_keep(const FileReading& schedule, std::ostream& out);

// The schedule file's text: one record a line.
std::string schedule_text(const std::vector<RecordValues>& records);
// The settings file's text: the three settings, one a line.
std::string settings_text(const RunState& settings);

// The longest command line, copy or delete, that any of `records` gives with
// `settings`, and the record (from 1) that gives it.
struct LongestCommand {
  size_t record = 0;
  size_t length = 0;
};
LongestCommand longest_command(const std::vector<RecordValues>& records, RunState settings);

// Each finding on `err`, as a warning.
void print_warnings(const Findings& findings, std::ostream& err);

}  // namespace pellix::editor
