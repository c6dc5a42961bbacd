/*
 * Runs the separate checks over the settings and the schedule and merges what they report. Each
 * check appends to one list passed by reference; the settings findings are sorted before the
 * schedule's are appended, so line numbers of the two files never mix.
 */
#include "editor/checks/checks.h"

#include <algorithm>

namespace pellix::editor {

namespace {
// A file's findings in the order of its lines, those about the whole file first.
void in_line_order(Findings& findings, size_t from) {
  std::stable_sort(findings.begin() + static_cast<std::ptrdiff_t>(from), findings.end(),
                   [](const Finding& a, const Finding& b) { return a.line < b.line; });
}
}  // namespace

Findings check_schedule(const FileReading& schedule, const FileReading& settings,
                        const host::Date& today, host::HostFiles& host) {
  Findings findings;
  check_text_file(schedule, findings);
  check_schedule_layout(schedule, findings);
  check_records(schedule, settings, findings);
  check_plan(schedule, settings, today, host, findings);
  in_line_order(findings, 0);
  return findings;
}

Findings check_files(const FileReading& settings, const FileReading& schedule,
                     const host::Date& today, host::HostFiles& host) {
  Findings findings;
  check_text_file(settings, findings);
  check_settings(settings, host, findings);
  in_line_order(findings, 0);
  const Findings of_schedule = check_schedule(schedule, settings, today, host);
  findings.insert(findings.end(), of_schedule.begin(), of_schedule.end());
  return findings;
}

}  // namespace pellix::editor
