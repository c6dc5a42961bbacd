#pragma once
// The plan of the current directory's files and what its runs left behind, read
// once for status and the timeline.
#include <optional>
#include <string>
#include <vector>

#include "editor/checks/finding.h"
#include "editor/plan/plan.h"
#include "editor/plan/run_history.h"
#include "editor/files/workspace.h"

namespace pellix::editor {

struct PlanHere {
  std::optional<Plan> plan;  // none when the settings are not whole; `problems` says why
  bool log_kept = false;
  RunHistory history;
  // What keeps a run from reading a file through (finding_line gives
  // "post.dat line 5: ...").
  Findings problems;
};

PlanHere plan_here(const Session& session);

}  // namespace pellix::editor
