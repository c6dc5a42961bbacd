#pragma once
// A finding: something in the settings file or the schedule file that a run would
// not read or act on as its author meant, with where it stands; and what status and
// the timeline say besides the picture, in the same form.
#include <string>
#include <vector>

namespace pellix::editor {

enum class FindingKind {
  missing_file,         // a run ends with 53
  unreadable_file,      // a run ends with the code named
  too_few_settings,     // a run ends with 62
  line_feed_alone,      // a run joins the line to the next
  line_feed_in_quotes,  // a run keeps it in the quoted field's value
  data_after_end_mark,  // a run never reads it
  empty_line,           // a run reads it as one empty field
  empty_line_at_end,    // a run ends with 62
  field_count,          // the last fields make no whole record; a run ends with 62
  uneven_record,        // a record shares a line with another and spans lines
  bad_date,
  delete_before_copy,
  bad_character,
  empty_name,
  climbing_name,  // a name outside its directory; a run ends with 5
  empty_directory,
  command_too_long,  // a run ends with 5
  bad_log_switch,
  missing_directory,
  missing_source,       // the copy finds nothing to copy
  duplicate_record,     // a run carries out the same commands twice
  overlapping_records,  // the later copy replaces the earlier screen early
  dates_passed,         // information: no run acts on the record again
  // What status and the timeline tell about the plan and the runs.
  refused_command,        // a day's run ends at a command line that it refuses
  unforeseeable_command,  // a name of the line would not be taken as one name
  due_today,              // a command that today's run, still to come, hands over
  before_log,             // a screen decided by a command older than the log's accounts
  log_off,                // without the log, the runs are not known
  error_report,           // pellix.err, which without the log cannot be judged; the last kind
};

// Whether the finding is information, which leaves the exit status 0.
constexpr bool is_information(FindingKind kind) {
  return kind == FindingKind::dates_passed;
}

struct Finding {
  FindingKind kind;
  std::string file;  // empty when the finding is about no one file
  int line = 0;      // 0 when the finding is about the file as a whole
  std::string text;
  size_t record = 0;     // the schedule record it is about, or 0
  std::string command = {};  // the command line it is about, or empty
};

using Findings = std::vector<Finding>;

// Whether any finding is more than information.
bool has_warnings(const Findings& findings);

// The kind as scripts see it: "bad_date", "missing_source", ...
const char* kind_name(FindingKind kind);

// "post.dat line 3: text", or "post.dat: text"; information says so first
// ("post.dat line 3: information: text"); the text alone for no one file.
std::string finding_line(const Finding& finding);

}  // namespace pellix::editor
