/*
 * Judges only when the workspace gave a plan; without one, the status keeps its defaults apart
 * from today's day number and the problems met in reading the files.
 */
#include "editor/plan/status_here.h"

namespace pellix::editor {

Judged judge_here(const Session& session, const host::Date& date) {
  host::HostFiles& host = session.machine.host_files;
  Judged judged{host.working_directory().value_or(""), plan_here(session), {}};
  const int today = day_number(date);
  if (judged.here.plan) {
    judged.status =
        judge(*judged.here.plan, judged.here.history, judged.here.log_kept, today, host);
  }
  judged.status.today = today;
  Findings& problems = judged.status.problems;
  // Put in front, so they precede what judge added.
  problems.insert(problems.begin(), judged.here.problems.begin(), judged.here.problems.end());
  return judged;
}

}  // namespace pellix::editor
