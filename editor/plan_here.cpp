#include "editor/plan_here.h"

#include "editor/checks.h"
#include "editor/schedule.h"
#include "editor/screen_files.h"

namespace pellix::editor {

namespace {

void reading_problems(const FileReading& file, std::vector<std::string>& problems) {
  if (!file.opened) {
    problems.push_back(file.name + ": " + (file.missing() ? "not found" : "cannot be opened") +
                       "; " + run_ends_with(file.failure));
  } else if (file.failure != 0) {
    problems.push_back(file.name + " line " + std::to_string(file.failure_line()) + ": " +
                       run_ends_with(file.failure) + " there");
  }
}

}  // namespace

PlanHere plan_here(const Session& session) {
  PlanHere here;
  const Workspace files = session.read();
  reading_problems(files.settings, here.problems);
  if (!settings_complete(files.settings)) return here;
  reading_problems(files.schedule, here.problems);
  Settings settings = settings_of(files.settings);
  normalise_log_switch(settings);
  here.log_kept = log_is_on(settings);
  std::vector<Record> records;
  records.reserve(whole_records(files.schedule));
  for (const RecordIn& record : records_in(files.schedule)) {
    records.push_back({record.copy_date.value, record.delete_date.value, record.source_name.value,
                       record.destination_name.value});
  }
  const std::string sources = settings.source_directory;
  here.plan = make_plan(settings, std::move(records), [&](const std::string& name) {
    return find_screen(sources, name).present;
  });
  here.history = read_run_history();
  return here;
}

}  // namespace pellix::editor
