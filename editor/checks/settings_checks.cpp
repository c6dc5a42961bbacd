/*
 * Checks the values of the settings file: two directories, then the log switch. check_settings
 * first reports a file that holds too few items, then still checks those that were read, so one
 * pass can show several problems. The directories are also looked up on the host, which makes
 * those findings depend on the machine.
 */
#include <algorithm>

#include "editor/checks/checks.h"
#include "editor/name_check.h"
#include "editor/files/settings_and_records.h"
#include "editor/shown_text.h"
#include "host/ascii.h"

namespace pellix::editor {

namespace {

// Whether a run's command lines find `directory` on this host: the path they build
// from it leads through existing directories.
bool directory_exists(host::HostFiles& host, std::string_view directory) {
  // LIVE is looked up as LIVE\NAME, a path inside the directory.
  return host.resolve(std::string(directory) + "\\NAME", true).error == 0;
}

void check_directory(const FileReading& settings, size_t item, host::HostFiles& host,
                     Findings& findings) {
  const FieldAt& field = settings.fields[item];
  const std::string what = std::string("the ") + kSettingNames[item];
  // Must come before the lookup: an empty value would be looked up as \NAME, in the root, and say
  // nothing about the setting. Each return keeps a directory to one finding.
  if (field.value.empty()) {
    findings.push_back({FindingKind::empty_directory, settings.name, field.line,
                        what + " is empty, so a run's command lines start their paths at the "
                               "root (\\)"});
    return;
  }
  if (const auto problem = name_problem(field.value, NameRole::directory)) {
    findings.push_back({FindingKind::bad_character, settings.name, field.line,
                        what + " " + shown(field.value) + " " + *problem});
    return;
  }
  if (!directory_exists(host, field.value)) {
    findings.push_back({FindingKind::missing_directory, settings.name, field.line,
                        what + " " + shown(field.value) + " does not exist on this host"});
  }
}

// Reads the third field without a test, so the caller must make sure that it exists.
void check_log_switch(const FileReading& settings, Findings& findings) {
  const FieldAt& field = settings.fields[2];
  // Upper-cased first, so that "on" and "Off" pass as well.
  const std::string value = host::upper_cased(field.value);
  if (value == "ON" || value == "OFF") return;
  findings.push_back({FindingKind::bad_log_switch, settings.name, field.line,
                      "the log switch " + shown(field.value) +
                          " is neither ON nor OFF; a run keeps no activity log"});
}

}  // namespace

void check_settings(const FileReading& settings, host::HostFiles& host, Findings& findings) {
  if (!settings.opened) return;
  const size_t count = settings.fields.size();
  // Any other failure is reported by check_text_file with its own code.
  if (count < kSettingsItems &&
      (settings.failure == 0 || settings.failure == code::input_past_end)) {
    findings.push_back({FindingKind::too_few_settings, settings.name, 0,
                        "holds " + std::to_string(count) +
                            " of the three settings (live directory, source directory, log "
                            "switch); " +
                            run_ends_with(code::input_past_end) + " before it reads the schedule"});
  }
  // With one field read, only the live directory is checked; with two, both directories are, and
  // the switch is skipped.
  for (size_t item = 0; item < std::min<size_t>(count, 2); ++item) {
    check_directory(settings, item, host, findings);
  }
  if (count >= kSettingsItems) check_log_switch(settings, findings);
}

}  // namespace pellix::editor
