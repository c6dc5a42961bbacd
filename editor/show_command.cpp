/*
 * Prints the settings, the schedule and then the findings of the checks on both, and returns what
 * print_findings gives. The files are read once and that same reading goes to the printers and the
 * checks, so all of them describe the same contents. A file that did not open gets its reason on
 * its heading line, and the checks still run.
 */
#include "editor/checks.h"
#include "editor/commands.h"
#include "editor/schedule.h"
#include "editor/shown_text.h"
#include "schedule/date_text.h"

namespace pellix::editor {

namespace {

// Longer text is kept whole, so a long value pushes the later columns right instead of being cut.
std::string padded(std::string text, size_t width) {
  if (text.size() < width) text.resize(width, ' ');
  return text;
}

// Why the file gives nothing to show, or empty when it opened.
std::string not_read(const FileReading& file) {
  // Tested before the general case, so that an absent file gets this short message without an
  // error name.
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
    if (item >= settings.fields.size()) {
      out << "(not in the file)\n";
      continue;
    }
    out << shown(settings.fields[item].value);
    // The log switch is printed as the file holds it, while the note after it is judged on a
    // normalised copy.
    if (item == 2) {
      Settings values = settings_of(settings);
      normalise_log_switch(values);
      out << (log_is_on(values) ? "  (the activity log is kept)" : "  (no activity log)");
    }
    out << '\n';
  }
}

// Dates are compared as text, so a record is due only if its date is spelled exactly as date_text
// spells today.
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
  const std::vector<RecordAt> records = records_of(schedule);
  if (records.empty()) {
    out << "  no records\n";
    return;
  }
  out << "     " << padded("copy", 12) << padded("delete", 12) << "source -> destination\n";
  for (size_t record = 1; record <= records.size(); ++record) {
    const Record r = values_of(records[record - 1]);
    const std::string number = std::to_string(record);
    // Right-aligns the number in three columns, then pads to five: 7 becomes two spaces, 7, two
    // spaces. The size test keeps 3 - size from wrapping once numbers reach four digits.
    out << padded(std::string(number.size() < 3 ? 3 - number.size() : 0, ' ') + number, 5)
        << padded(shown(r.copy_date), 12) << padded(shown(r.delete_date), 12)
        << shown(r.source_name) << " -> " << shown(r.destination_name) << due_today(r, today)
        << '\n';
  }
}

}  // namespace

int show(const Session& session) {
  const Workspace files = session.read();
  show_settings(files.settings, session.out);
  show_schedule(files.schedule, date_text(session.machine.clock), session.out);
  const Findings findings =
      check_files(files.settings, files.schedule, session.machine.clock.today());
  session.out << '\n';
  return print_findings(findings, session.out);
}

}  // namespace pellix::editor
