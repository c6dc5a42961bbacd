#pragma once
// The status of the current directory: its files, what its runs left behind, and
// what status makes of them, read once for status, its metrics and the timeline.
#include <string>

#include "editor/files/workspace.h"
#include "editor/plan/plan_here.h"
#include "editor/plan/status.h"
#include "host/clock.h"

namespace pellix::editor {

struct Judged {
  std::string directory;  // the working directory; empty when it cannot be had
  PlanHere here;
  Status status;  // its problems hold those of `here` first
};

Judged judge_here(const Session& session, const host::Date& today);

}  // namespace pellix::editor
