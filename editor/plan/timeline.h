#pragma once
// The timeline: a picture of the plan, one row for each destination and one column
// for each day, each cell the letter of the source screen live after that day's
// run, with the copy and delete days, today, the missed days and the stale screens
// marked; and the same as one JSON object.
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

// What the runs left that the picture shows besides the plan.
struct TimelineMarks {
  std::vector<MissedDay> missed;
  // By destination: a screen is there although the schedule says there is none,
  // marked on `now`, the last day whose run the live directory shows.
  std::vector<bool> stale;
  int now = 0;
};

// The marks of the status.
TimelineMarks timeline_marks(const Plan& plan, const Status& status);

// The picture and what goes under it, each line ended by a line feed.
std::string timeline_text(const Plan& plan, const TimelineMarks& marks, const TimelineForm& form);

// The same as one JSON object (its members are in pellix-json(5)), and a line feed;
// `problems` are what keeps a run from reading the files through, and `host_files`
// names the working directory.
std::string timeline_json(const Plan& plan, const TimelineMarks& marks, const TimelineForm& form,
                          host::HostFiles& host_files, const host::Date& today,
                          const Findings& problems);

}  // namespace pellix::editor
