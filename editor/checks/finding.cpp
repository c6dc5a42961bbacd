/*
 * Turns findings into what callers show or decide on: a fixed name for a kind, a printable line,
 * and whether a list holds more than information. The split between information and warning comes
 * from is_information, which both has_warnings and finding_line ask, so the wording and the
 * decision agree.
 */
#include "editor/checks/finding.h"

#include <algorithm>

namespace pellix::editor {

// False for an empty list and for one that holds information only; a single finding of another
// kind is enough for true.
bool has_warnings(const Findings& findings) {
  return std::any_of(findings.begin(), findings.end(),
                     [](const Finding& f) { return !is_information(f.kind); });
}

// The switch has no default, so a compiler that warns about unhandled enumerators can point out a
// kind added without a name here. A value outside the cases falls through to "unknown".
const char* kind_name(FindingKind kind) {
  switch (kind) {
    case FindingKind::missing_file:
      return "missing_file";
    case FindingKind::unreadable_file:
      return "unreadable_file";
    case FindingKind::too_few_settings:
      return "too_few_settings";
    case FindingKind::line_feed_alone:
      return "line_feed_alone";
    case FindingKind::line_feed_in_quotes:
      return "line_feed_in_quotes";
    case FindingKind::data_after_end_mark:
      return "data_after_end_mark";
    case FindingKind::empty_line:
      return "empty_line";
    case FindingKind::empty_line_at_end:
      return "empty_line_at_end";
    case FindingKind::field_count:
      return "field_count";
    case FindingKind::uneven_record:
      return "uneven_record";
    case FindingKind::bad_date:
      return "bad_date";
    case FindingKind::delete_before_copy:
      return "delete_before_copy";
    case FindingKind::bad_character:
      return "bad_character";
    case FindingKind::empty_name:
      return "empty_name";
    case FindingKind::climbing_name:
      return "climbing_name";
    case FindingKind::empty_directory:
      return "empty_directory";
    case FindingKind::command_too_long:
      return "command_too_long";
    case FindingKind::bad_log_switch:
      return "bad_log_switch";
    case FindingKind::missing_directory:
      return "missing_directory";
    case FindingKind::missing_source:
      return "missing_source";
    case FindingKind::duplicate_record:
      return "duplicate_record";
    case FindingKind::overlapping_records:
      return "overlapping_records";
    case FindingKind::dates_passed:
      return "dates_passed";
    case FindingKind::refused_command:
      return "refused_command";
    case FindingKind::unforeseeable_command:
      return "unforeseeable_command";
    case FindingKind::due_today:
      return "due_today";
    case FindingKind::before_log:
      return "before_log";
    case FindingKind::log_off:
      return "log_off";
    case FindingKind::error_report:
      return "error_report";
  }
  return "unknown";
}

std::string finding_line(const Finding& finding) {
  if (finding.file.empty()) return finding.text;
  std::string line = finding.file;
  if (finding.line > 0) line += " line " + std::to_string(finding.line);
  return line + (is_information(finding.kind) ? ": information: " : ": ") + finding.text;
}

}  // namespace pellix::editor
