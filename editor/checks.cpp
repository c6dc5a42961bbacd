#include "editor/checks.h"

#include <algorithm>

namespace pellix::editor {

namespace {
// A file's findings in the order of its lines, those about the whole file first.
void in_line_order(Findings& findings, size_t from) {
  // The sort is stable, so findings on the same line stay in the order in which the checks added
  // them.
  std::stable_sort(findings.begin() + static_cast<std::ptrdiff_t>(from), findings.end(),
                   [](const Finding& a, const Finding& b) { return a.line < b.line; });
}
}  // namespace

Findings check_files(const FileReading& settings, const FileReading& schedule) {
  Findings findings;
  check_text_file(settings, findings);
  check_settings(settings, findings);
  in_line_order(findings, 0);
  const size_t schedule_from = findings.size();
  check_text_file(schedule, findings);
  check_schedule_layout(schedule, findings);
  check_records(schedule, settings, findings);
  in_line_order(findings, schedule_from);
  return findings;
}

}  // namespace pellix::editor
