/*
 * Examines how the schedule's fields are spread over its lines, not what they mean.
 * check_schedule_layout divides the fields into whole records and a tail, and first decides
 * whether that tail is just empty lines. The decision sets how many fields the later steps look
 * at: the search for empty lines, then the check for records that share lines. Findings are
 * appended to the caller's list.
 */
#include <algorithm>
#include <map>
#include <set>

#include "editor/checks/checks.h"
#include "editor/files/settings_and_records.h"

namespace pellix::editor {

namespace {

bool blank_text(std::string_view text) {
  return text.find_first_not_of(" \t\r\n") == std::string_view::npos;
}

// The groups of four fields whose fields start on each line; the fields after the
// last whole record form one more group.
std::map<int, std::set<size_t>> groups_by_line(const FileReading& schedule, size_t fields) {
  std::map<int, std::set<size_t>> lines;
  // Groups count from 1, like records: fields 0 to 3 go to group 1 and field 4 to group 2. With
  // nine fields, field 8 makes group 3, one more than the two whole records.
  for (size_t i = 0; i < fields; ++i) lines[schedule.fields[i].line].insert(i / kRecordFields + 1);
  return lines;
}

// A record may take several lines as long as it has them to itself. One that stands wholly on one
// line is passed over, even if another record shares that line.
void check_uneven_records(const FileReading& schedule, size_t fields, Findings& findings) {
  const auto lines = groups_by_line(schedule, fields);
  const std::vector<RecordIn> records = records_in(schedule);
  for (size_t record = 1; record <= records.size(); ++record) {
    const int first = records[record - 1].copy_date.line;
    const int last = records[record - 1].destination_name.line;
    if (first == last) continue;
    for (int line = first; line <= last; ++line) {
      const auto on_line = lines.find(line);
      // No field starts on this line, so it has no entry in the map.
      if (on_line == lines.end()) continue;
      const auto other = std::find_if(on_line->second.begin(), on_line->second.end(),
                                      [&](size_t group) { return group != record; });
      if (other == on_line->second.end()) continue;
      const std::string whose = *other > records.size()
                                    ? std::string("the fields after the last record")
                                    : "record " + std::to_string(*other);
      findings.push_back({FindingKind::uneven_record, schedule.name, first,
                          "record " + std::to_string(record) + " (lines " + std::to_string(first) +
                              " to " + std::to_string(last) +
                              ") is spread unevenly over lines: line " + std::to_string(line) +
                              " also holds " + whose});
      // One shared line is enough; further ones would repeat the finding for the same record.
      break;
    }
  }
}

}  // namespace

void check_schedule_layout(const FileReading& schedule, Findings& findings) {
  if (!schedule.opened) return;
  const std::string_view data = std::string_view(schedule.bytes).substr(0, schedule.data_end);
  const size_t kept = whole_records(schedule) * kRecordFields;
  const size_t tail_start = kept > 0 ? schedule.fields[kept - 1].end : 0;
  // Another failure ends the reading inside the data, and says so itself.
  const bool read_to_end = schedule.failure == 0 || schedule.failure == code::input_past_end;
  const bool tail = schedule.fields.size() > kept || schedule.failure == code::input_past_end;
  // Empty lines after the last record: the rest starts a line and holds nothing.
  const bool starts_line =
      tail_start == 0 || data[tail_start - 1] == '\n' || data[tail_start - 1] == '\r';
  // The min keeps substr from throwing should the last record end beyond the data.
  const bool blank_tail =
      tail && starts_line && blank_text(data.substr(std::min(tail_start, data.size())));
  // A blank tail gets a single finding below, so its empty fields are kept out of the loop and out
  // of the uneven record check.
  const size_t examined = blank_tail ? kept : schedule.fields.size();

  for (size_t i = 0; i < examined; ++i) {
    const FieldAt& field = schedule.fields[i];
    // An empty value alone proves nothing, since a field between two commas is empty too; the
    // whole line must be blank.
    if (!field.value.empty() || !blank_text(schedule.lines.line_text(field.line))) continue;
    findings.push_back({FindingKind::empty_line, schedule.name, field.line,
                        "is empty; a run reads it as one empty field, and every later field "
                        "moves on by one"});
  }
  if (blank_tail) {
    findings.push_back(
        {FindingKind::empty_line_at_end, schedule.name, schedule.lines.line_of(tail_start),
         "is empty after the last record; " + run_ends_with(code::input_past_end) + " there"});
  } else if (read_to_end && schedule.fields.size() > kept) {
    // With ten fields, kept is 8 and left is 2, and the finding points at the line of fields[8],
    // the first one left over.
    const size_t left = schedule.fields.size() - kept;
    findings.push_back({FindingKind::field_count, schedule.name, schedule.fields[kept].line,
                        "the schedule holds " + std::to_string(schedule.fields.size()) +
                            " fields, not a multiple of four: the last " + std::to_string(left) +
                            ", from here, make no whole record; " +
                            run_ends_with(code::input_past_end) + " there"});
  }
  check_uneven_records(schedule, examined, findings);
}

}  // namespace pellix::editor
