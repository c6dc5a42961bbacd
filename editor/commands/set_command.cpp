/*
 * Changes one of the three settings and writes the settings file anew. The value is checked on its
 * own first, then placed among the settings read under the lock. A new directory is also measured
 * against the records of the schedule, since it can lengthen their command lines. Warnings about
 * the result go to err and leave the status at 0.
 */
#include "editor/checks/checks.h"
#include "editor/commands/commands.h"
#include "editor/edit_error.h"
#include "editor/files/file_edit.h"
#include "editor/name_check.h"
#include "editor/files/rewrite.h"
#include "editor/files/settings_and_records.h"
#include "editor/shown_text.h"
#include "host/ascii.h"
#include "schedule/command_lines.h"
#include "schedule/file_names.h"

namespace pellix::editor {

namespace {

std::string checked_directory(std::string_view what, std::string_view value) {
  // Caught before name_problem so that the message can say what an empty directory would do.
  if (value.empty()) {
    throw UsageError{"give the " + std::string(what) +
                     "; an empty one makes the command lines start at the root"};
  }
  if (const auto problem = name_problem(value, NameRole::directory)) {
    throw UsageError{"the " + std::string(what) + " " + shown(value) + " " + *problem};
  }
  return std::string(value);
}

// Takes any mix of cases and gives upper case for the file: "On" becomes "ON".
std::string checked_log_switch(std::string_view value) {
  const std::string upper = host::upper_cased(std::string(value));
  if (upper != "ON" && upper != "OFF") {
    throw UsageError{"set log takes on or off, not " + shown(value)};
  }
  return upper;
}

// A run refuses a command line longer than kMaxCommandLine: no record may get one.
void require_short_commands(const FileReading& schedule, const Settings& settings,
                            std::string_view what) {
  // A schedule that did not open has no records to measure, and does not keep the settings from
  // being changed.
  if (!schedule.opened) return;
  const LongestCommand longest = longest_command(record_values(schedule), settings);
  if (longest.length <= kMaxCommandLine) return;
  throw UsageError{"with this " + std::string(what) + " record " + std::to_string(longest.record) +
                   " would get a command line of " + std::to_string(longest.length) +
                   " characters; a run refuses more than " + std::to_string(kMaxCommandLine)};
}

}  // namespace

int set_setting(const Session& session, std::string_view which, std::string_view value) {
  // The index follows the order of kSettingNames. Any `which` other than live and source is taken
  // as the log switch.
  const size_t item = which == "live" ? 0 : which == "source" ? 1 : 2;
  const std::string what = kSettingNames[item];
  const std::string new_value =
      item == 2 ? checked_log_switch(value) : checked_directory(what, value);

  FileEdit edit(session, kSettingsFileName);
  const Workspace files = edit.read();
  require_rewritable(files.settings);
  Settings settings = settings_of(files.settings);
  // A new file, or one that stops short, gets the log switched off.
  if (files.settings.fields.size() < kSettingsItems) settings.log_switch = "OFF";
  (item == 0   ? settings.destination_directory
   : item == 1 ? settings.source_directory
               : settings.log_switch) = new_value;
  // Measured with the new value in place but before the write, so a directory that is refused
  // leaves the file as it was.
  if (item != 2) require_short_commands(files.schedule, settings, what);

  const std::string content = settings_text(settings);
  edit.replace(content);
  session.out << files.settings.name << ": " << what << " set to " << shown(new_value) << '\n';

  Findings after;
  // Only the settings are checked again, because the schedule has not changed. Both checks are
  // given the same list.
  const FileReading written = edit.read_with(content).settings;
  check_text_file(written, after);
  check_settings(written, session.machine.host_files, after);
  print_warnings(after, session.err);
  return 0;
}

}  // namespace pellix::editor
