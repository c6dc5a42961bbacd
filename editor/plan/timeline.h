#pragma once
// The timeline: a picture of the plan, one row for each destination and one column
// for each day, each cell the letter of the source screen live after that day's
// run, with the copy and delete days, today and the missed days marked.
#include <string>
#include <vector>

#include "editor/plan/plan.h"
#include "editor/plan/status.h"

namespace pellix::editor {

// The most days a timeline shows: ten years.
inline constexpr int kMostTimelineDays = 3660;

struct TimelineForm {
  int first = 0;  // the day number of the first column
  int days = 0;   // the columns; 0 for as many as fit `width`
  int today = 0;
  int width = 80;
  bool colour = false;  // ANSI colours: a terminal's, not a pipe's
  bool log_kept = false;
};

// The picture and what goes under it, each line ended by a line feed.
std::string timeline_text(const Plan& plan, const std::vector<MissedDay>& missed,
                          const TimelineForm& form);

}  // namespace pellix::editor
