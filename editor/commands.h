#pragma once
// The commands of pellix-edit. Each works on the files of the current directory
// and gives its exit status: 0 done, 1 findings. A command that cannot be done
// raises UsageError or FileProblem.
#include <string>
#include <string_view>
#include <vector>

#include "editor/finding.h"
#include "editor/rewrite.h"
#include "editor/workspace.h"

namespace pellix::editor {

int show(const Session& session);
int check(const Session& session);
// `which` is "live", "source" or "log".
int set_setting(const Session& session, std::string_view which, std::string_view value);
// COPYDATE DELETEDATE SOURCE DESTINATION.
// `after_mark` says what becomes of data after an end-of-file mark of the schedule.
int add_record(const Session& session, const std::vector<std::string>& arguments,
               AfterMark after_mark);
int remove_record(const Session& session, std::string_view number, AfterMark after_mark);

// Rewrites with CR LF line ends each of the two files whose lines a run joins.
void fix_line_ends(const Session& session);

// One line per finding, or a line that says there is none; gives the exit
// status that the findings make.
int print_findings(const Findings& findings, std::ostream& out);

}  // namespace pellix::editor
