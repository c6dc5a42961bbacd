/*
 * Makes the plan from one reading of the settings and the schedule, and gathers what would stop a
 * run. reading_problems tells of a file that cannot be opened or read through; a file read through
 * but short of fields goes to the checks, of whose findings short_of_fields keeps those about the
 * shortage. Without whole settings plan_here returns early, with no plan and no history. Trouble
 * with the schedule does not stop it, so a plan and problems can come together.
 */
#include "editor/plan/plan_here.h"

#include "editor/checks/checks.h"
#include "editor/files/settings_and_records.h"
#include "editor/plan/screen_files.h"

namespace pellix::editor {

namespace {

void reading_problems(const FileReading& file, Findings& problems) {
  if (!file.opened) {
    problems.push_back({file.missing() ? FindingKind::missing_file : FindingKind::unreadable_file,
                        file.name, 0,
                        std::string(file.missing() ? "not found" : "cannot be opened") + "; " +
                            run_ends_with(file.failure)});
  } else if (file.failure != 0) {
    problems.push_back({FindingKind::unreadable_file, file.name, file.failure_line(),
                        run_ends_with(file.failure) + " there"});
  }
}

// A file read to its end whose fields stop short of the three settings or of a
// whole record: a run reads on past the end and ends with error 62. The findings
// of check say where, in check's own words.
void short_of_fields(const Findings& findings, Findings& problems) {
  for (const Finding& finding : findings) {
    if (finding.kind == FindingKind::too_few_settings || finding.kind == FindingKind::field_count ||
        finding.kind == FindingKind::empty_line_at_end) {
      problems.push_back(finding);
    }
  }
}

}  // namespace

PlanHere plan_here(const Session& session) {
  PlanHere here;
  const Workspace files = session.read();
  reading_problems(files.settings, here.problems);
  if (files.settings.opened && files.settings.failure == 0 &&
      files.settings.fields.size() < kSettingsItems) {
    Findings settings_findings;
    check_settings(files.settings, session.machine.host_files, settings_findings);
    short_of_fields(settings_findings, here.problems);
  }
  if (!settings_complete(files.settings)) return here;
  reading_problems(files.schedule, here.problems);
  // A schedule with no fields leaves no remainder, so it adds no finding here.
  if (files.schedule.opened && files.schedule.failure == 0 &&
      files.schedule.fields.size() % kRecordFields != 0) {
    Findings layout;
    check_schedule_layout(files.schedule, layout);
    short_of_fields(layout, here.problems);
  }
  Settings settings = settings_of(files.settings);
  // Comes before log_is_on and make_plan, so that both see the switch in the same form.
  normalise_log_switch(settings);
  here.log_kept = log_is_on(settings);
  const std::string sources = settings.source_directory;
  // make_plan calls the lookup only before it returns, so capturing by reference is enough.
  here.plan = make_plan(settings, record_values(files.schedule), [&](const std::string& name) {
    return find_screen(session.machine.host_files, sources, name).present;
  });
  here.history = read_run_history(session.machine.host_files);
  return here;
}

}  // namespace pellix::editor
