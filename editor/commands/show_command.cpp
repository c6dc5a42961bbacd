/*
 * Prints the settings, the schedule and the findings of the checks, as text or as one JSON object.
 * The files and the clock are read once and handed to the checks and the printers alike, so all
 * parts speak of the same state and the same day. A file that did not open gets its reason in
 * place of its contents and does not stop the rest. The exit status comes from the findings alone.
 */
#include "editor/checks/checks.h"
#include "editor/commands/commands.h"
#include "editor/files/settings_and_records.h"
#include "editor/plan/json_report.h"
#include "editor/shown_text.h"
#include "schedule/date_text.h"
#include "schedule/json_shapes.h"
#include "textio/json_writer.h"

namespace pellix::editor {

namespace {

// Pads but never cuts: a longer text is kept whole and pushes the columns after it to the right.
std::string padded(std::string text, size_t width) {
  if (text.size() < width) text.resize(width, ' ');
  return text;
}

// Why the file gives nothing to show, or empty when it opened.
std::string not_read(const FileReading& file) {
  // Asked before `opened`, so that a file that is not there gets plain words and not the name of
  // an error.
  if (file.missing()) return "not found";
  if (!file.opened) return "cannot be opened: " + error_named(file.failure);
  return {};
}

void show_settings(const FileReading& settings, std::ostream& out) {
  out << "Settings (" << settings.name << "):";
  if (const std::string why = not_read(settings); !why.empty()) {
    out << ' ' << why << '\n';
    return;
  }
  out << '\n';
  for (size_t item = 0; item < kSettingsItems; ++item) {
    out << "  " << padded(kSettingNames[item], 18);
    // A file that stops short still gets a line for each setting: with two fields, the third line
    // says that it is not in the file.
    if (item >= settings.fields.size()) {
      out << "(not in the file)\n";
      continue;
    }
    out << shown(settings.fields[item].value);
    if (item == 2) {
      // The value is shown as the file has it, while the note is judged on a normalised copy.
      Settings values = settings_of(settings);
      normalise_log_switch(values);
      out << (log_is_on(values) ? "  (the activity log is kept)" : "  (no activity log)");
    }
    out << '\n';
  }
}

// The dates are compared as text, and `today` comes from date_text. A record's date written in
// another form is therefore not marked, even if it means the same day.
std::string due_today(const Record& record, const std::string& today) {
  const bool copy = record.copy_date == today;
  const bool del = record.delete_date == today;
  if (copy && del) return "  copy and delete today";
  if (copy) return "  copy today";
  if (del) return "  delete today";
  return {};
}

void show_schedule(const FileReading& schedule, const std::string& today, std::ostream& out) {
  out << "Schedule (" << schedule.name << "), today is " << today << ':';
  if (const std::string why = not_read(schedule); !why.empty()) {
    out << ' ' << why << '\n';
    return;
  }
  out << '\n';
  const std::vector<RecordIn> records = records_in(schedule);
  if (records.empty()) {
    out << "  no records\n";
    return;
  }
  out << "     " << padded("copy", 12) << padded("delete", 12) << "source -> destination\n";
  // Counts from 1, as these are the numbers that remove takes.
  for (size_t record = 1; record <= records.size(); ++record) {
    const Record r = values_of(records[record - 1]);
    const std::string number = std::to_string(record);
    // The number is set right in three columns and then filled up to five, the width of the blanks
    // that open the heading. 7 gets two blanks on each side; 1234 gets none before it and one
    // after.
    out << padded(std::string(number.size() < 3 ? 3 - number.size() : 0, ' ') + number, 5)
        << padded(shown(r.copy_date), 12) << padded(shown(r.delete_date), 12)
        << shown(r.source_name) << " -> " << shown(r.destination_name) << due_today(r, today)
        << '\n';
  }
}

// Writes into the object that the caller has opened. "problem" is null for a file that opened.
void json_file(JsonWriter& json, const FileReading& file) {
  json.key("file");
  json.value(file.name);
  json.key("read");
  json.value(file.opened);
  member_or_null(json, "problem", !not_read(file).empty(), [&] { json.value(not_read(file)); });
}

void json_settings(JsonWriter& json, const FileReading& settings) {
  json.begin_object();
  json_file(json, settings);
  // Must stay in the order of the fields, as the same index picks the key and the value.
  const char* names[kSettingsItems] = {"live_directory", "source_directory", "log_switch"};
  for (size_t item = 0; item < kSettingsItems; ++item) {
    member_or_null(json, names[item], item < settings.fields.size(),
                   [&] { json.value(settings.fields[item].value); });
  }
  // Unlike the values above, which turn null when absent, "log_kept" gets true or false even when
  // the file did not open.
  Settings values = settings_of(settings);
  normalise_log_switch(values);
  json.key("log_kept");
  json.value(log_is_on(values));
  json.end_object();
}

void json_schedule(JsonWriter& json, const FileReading& schedule, const std::string& today) {
  json.begin_object();
  json_file(json, schedule);
  json.key("records");
  json.begin_array();
  size_t number = 0;
  for (const RecordIn& record : records_in(schedule)) {
    json.begin_object();
    json.key("record");
    json.value(static_cast<int64_t>(++number));
    json.key("line");
    // The record is placed in the file by the line of its copy date.
    json.value(record.copy_date.line);
    date_members(json, "copy_date", record.copy_date.value);
    date_members(json, "delete_date", record.delete_date.value);
    json.key("source");
    json.value(record.source_name.value);
    json.key("destination");
    json.value(record.destination_name.value);
    json.key("copy_today");
    json.value(record.copy_date.value == today);
    json.key("delete_today");
    json.value(record.delete_date.value == today);
    json.end_object();
  }
  json.end_array();
  json.end_object();
}

}  // namespace

int show(const Session& session, bool json) {
  const Workspace files = session.read();
  const host::Date day = session.machine.clock.today();
  const std::string today = date_text(day);
  const Findings findings =
      check_files(files.settings, files.schedule, day, session.machine.host_files);
  if (!json) {
    show_settings(files.settings, session.out);
    show_schedule(files.schedule, today, session.out);
    session.out << '\n';
    return print_findings(findings, session.out);
  }
  std::string text;
  JsonWriter writer(text);
  begin_edit_report(writer, session.machine.host_files, day);
  writer.key("settings");
  json_settings(writer, files.settings);
  writer.key("schedule");
  json_schedule(writer, files.schedule, today);
  writer.key("findings");
  json_findings(writer, findings);
  writer.key("exit_status");
  // The same status as the one returned, so a reader of the JSON needs no other source for it.
  writer.value(has_warnings(findings) ? 1 : 0);
  writer.end_object();
  session.out << text << '\n';
  return has_warnings(findings) ? 1 : 0;
}

}  // namespace pellix::editor
