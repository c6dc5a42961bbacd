#pragma once
// The commands of pellix-edit. Each works on the files of the current directory
// and gives its exit status: 0 done, 1 findings. A command that cannot be done
// raises UsageError or FileProblem.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "editor/checks/finding.h"
#include "editor/files/rewrite.h"
#include "editor/files/workspace.h"

namespace pellix::editor {

// `json`: one JSON object in place of the text.
int show(const Session& session, bool json);
int check(const Session& session, bool json);

struct StatusForm {
  bool json = false;
  bool commands_only = false;  // the command lines that repair, nothing else
  bool metrics = false;        // the Prometheus text exposition format
};
// 0 when nothing needs attention, 1 when something does; with `commands_only`, 0
// unless the settings file does not give the settings to build commands from;
// with `metrics`, 0 once they are printed.
int status(const Session& session, const StatusForm& form);

// From `from` (default 7 days before today) for `days` days (default as many as
// the width of the terminal, or of COLUMNS, or 80 columns takes).
// `json`: one JSON object in place of the picture.
int timeline(const Session& session, std::optional<host::Date> from, std::optional<int> days,
             bool json);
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
