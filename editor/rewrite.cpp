#include "editor/rewrite.h"

#include <algorithm>

#include "editor/checks.h"
#include "editor/edit_error.h"
#include "editor/field_text.h"
#include "editor/schedule.h"
#include "rotation/rotation_pass.h"

namespace pellix::editor {

namespace {
bool has(const Findings& findings, FindingKind kind) {
  return std::any_of(findings.begin(), findings.end(),
                     [&](const Finding& f) { return f.kind == kind; });
}
}  // namespace

// A missing file passes, so a caller that needs the file must test for that itself. The unreadable
// case is looked for first and reported in the words of its own finding.
void require_rewritable(const FileReading& file) {
  if (file.missing()) return;
  Findings findings;
  check_text_file(file, findings);
  const auto unreadable = std::find_if(findings.begin(), findings.end(), [](const Finding& f) {
    return f.kind == FindingKind::unreadable_file;
  });
  if (unreadable != findings.end()) throw FileProblem{finding_line(*unreadable)};
  if (has(findings, FindingKind::line_feed_alone)) {
    throw FileProblem{file.name +
                      ": lines end with a line feed alone, which a run joins; pass "
                      "--fix-line-ends to have the file written with CR LF first"};
  }
}

std::vector<RecordValues> records_to_keep(const FileReading& schedule, std::ostream& out) {
  std::vector<RecordValues> records;
  if (!schedule.opened) return records;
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
  if (has(layout, FindingKind::empty_line_at_end)) {
    out << schedule.name << ": the empty line at its end is left out\n";
  }
  for (size_t record = 1; record <= whole_records(schedule); ++record) {
    RecordValues values;
    for (size_t f = 0; f < kRecordFields; ++f) values[f] = record_field(schedule, record, f).value;
    records.push_back(std::move(values));
  }
  return records;
}

std::string schedule_text(const std::vector<RecordValues>& records) {
  std::string text;
  for (size_t i = 0; i < records.size(); ++i) {
    text +=
        line_of_fields({records[i].begin(), records[i].end()}, "record " + std::to_string(i + 1));
  }
  return text;
}

std::string settings_text(const RunState& settings) {
  std::string text;
  text += line_of_fields({settings.destination_directory}, "the live directory");
  text += line_of_fields({settings.source_directory}, "the source directory");
  text += line_of_fields({settings.log_switch}, "the log switch");
  return text;
}

LongestCommand longest_command(const std::vector<RecordValues>& records, RunState settings) {
  LongestCommand longest;
  for (size_t i = 0; i < records.size(); ++i) {
    settings.copy_date = records[i][0];
    settings.delete_date = records[i][1];
    settings.source_name = records[i][2];
    settings.destination_name = records[i][3];
    const size_t length =
        std::max(copy_command_line(settings).size(), delete_command_line(settings).size());
    if (length > longest.length) longest = {i + 1, length};
  }
  return longest;
}

void print_warnings(const Findings& findings, std::ostream& err) {
  for (const Finding& finding : findings) err << "warning: " << finding_line(finding) << '\n';
}

}  // namespace pellix::editor
