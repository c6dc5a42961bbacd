/*
 * Guards a rewrite and builds the new text. require_rewritable and records_to_keep raise
 * FileProblem for a file whose meaning would change when written back from its fields. The new
 * schedule is then made of two parts, the records from schedule_text and the tail from
 * after_the_records, which schedule_text does not include. Each value passes through
 * line_of_fields, which raises FileProblem for one that cannot be written.
 */
#include "editor/files/rewrite.h"

#include <algorithm>

#include "editor/checks/checks.h"
#include "editor/edit_error.h"
#include "editor/files/field_text.h"
#include "editor/files/settings_and_records.h"
#include "editor/shown_text.h"
#include "schedule/command_lines.h"

namespace pellix::editor {

namespace {
bool has(const Findings& findings, FindingKind kind) {
  return std::any_of(findings.begin(), findings.end(),
                     [&](const Finding& f) { return f.kind == kind; });
}
}  // namespace

void require_rewritable(const FileReading& file) {
  // A missing file has nothing to lose, so the change may create it.
  if (file.missing()) return;
  Findings findings;
  check_text_file(file, findings);
  const auto unreadable = std::find_if(findings.begin(), findings.end(), [](const Finding& f) {
    return f.kind == FindingKind::unreadable_file;
  });
  // Comes before the line-end check, so a file with both findings is reported as unreadable and
  // not with advice to mend its line ends.
  if (unreadable != findings.end()) throw FileProblem{finding_line(*unreadable)};
  if (has(findings, FindingKind::line_feed_alone)) {
    throw FileProblem{file.name +
                      ": lines end with a line feed alone, which a run joins; pass "
                      "--fix-line-ends to have the file written with CR LF first"};
  }
}

std::vector<Record> records_to_keep(const FileReading& schedule, std::ostream& out) {
  // A file that could not be opened gives no records and no error here; require_rewritable is what
  // refuses one that is there but unreadable.
  if (!schedule.opened) return {};
  Findings layout;
  check_schedule_layout(schedule, layout);
  for (const FindingKind kind :
       {FindingKind::field_count, FindingKind::uneven_record, FindingKind::empty_line}) {
    if (has(layout, kind)) {
      throw FileProblem{schedule.name +
                        ": its fields do not fall into records as meant (pellix-edit check says "
                        "where); correct it by hand first"};
    }
  }
  // Unlike the three kinds above, this one does not shift fields between records, so a note is
  // enough.
  if (has(layout, FindingKind::empty_line_at_end)) {
    out << schedule.name << ": the empty line at its end is left out\n";
  }
  return record_values(schedule);
}

std::string after_the_records(const FileReading& schedule, AfterMark choice) {
  // Starts with the mark itself, or is empty when the file has none.
  const std::string_view after = std::string_view(schedule.bytes).substr(schedule.data_end);
  const size_t unread = unread_after_mark(schedule);
  if (unread == 0 || choice == AfterMark::keep) return std::string(after);
  // The first byte is the mark, which stays.
  if (choice == AfterMark::drop) return std::string(after.substr(0, 1));
  constexpr size_t kShown = 20;
  // Skips the mark and shows at most 20 bytes: with 25 hidden, the first 20 are shown and "..."
  // follows.
  const std::string_view start = after.substr(1, kShown);
  throw FileProblem{schedule.name + ": an end-of-file mark (byte 1A hex) at byte offset " +
                    std::to_string(schedule.data_end) + " hides " + std::to_string(unread) +
                    " bytes from a run, starting " + shown(start) + (unread > kShown ? "..." : "") +
                    "; pass --keep-after-mark to keep them as they are or --drop-after-mark to "
                    "remove them (pellix-edit check shows the mark)"};
}

std::string record_line(const Record& record, std::string_view what) {
  return line_of_fields(
      {record.copy_date, record.delete_date, record.source_name, record.destination_name}, what);
}

std::string schedule_text(const std::vector<Record>& records) {
  std::string text;
  for (size_t i = 0; i < records.size(); ++i) {
    // Numbered from 1 for the message. A value that cannot be written throws here, so no partial
    // schedule is returned.
    text += record_line(records[i], "record " + std::to_string(i + 1));
  }
  return text;
}

std::string settings_text(const Settings& settings) {
  std::string text;
  // The order of these three lines is the only thing that tells the settings apart in the file,
  // since no names are written.
  text += line_of_fields({settings.destination_directory}, "the live directory");
  text += line_of_fields({settings.source_directory}, "the source directory");
  text += line_of_fields({settings.log_switch}, "the log switch");
  return text;
}

LongestCommand longest_command(const std::vector<Record>& records, const Settings& settings) {
  LongestCommand longest;
  for (size_t i = 0; i < records.size(); ++i) {
    const size_t length = std::max(copy_command_line(settings, records[i]).size(),
                                   delete_command_line(settings, records[i]).size());
    // Only a strictly longer command replaces the current one, so the first of equals wins:
    // lengths 40, 52, 52 give record 2. Without records the result stays at record 0, length 0.
    if (length > longest.length) longest = {i + 1, length};
  }
  return longest;
}

void print_warnings(const Findings& findings, std::ostream& err) {
  for (const Finding& finding : findings) {
    if (is_information(finding.kind)) continue;
    err << "pellix-edit: warning: " << finding_line(finding) << '\n';
  }
}

}  // namespace pellix::editor
