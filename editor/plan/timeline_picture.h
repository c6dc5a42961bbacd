#pragma once
// What the timeline draws, worked out once for the picture and for its JSON: the
// days shown, a row for each destination with a screen or a command in them (the
// source live after each day's run, the day's commands, a stale screen), the
// letters of the sources shown, and the missed days among the columns.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "editor/checks/finding.h"
#include "editor/plan/plan.h"
#include "editor/plan/timeline.h"

namespace pellix::editor {

inline constexpr int kCellWidth = 3;
inline constexpr size_t kShortestLabel = 8;
inline constexpr size_t kLongestLabel = 16;
inline constexpr std::string_view kLetters =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
inline constexpr char kOtherSource = '#';

// The commands of a day in a row's cell.
enum Mark : unsigned char { kNoMark = 0, kCopied = 1, kDeleted = 2 };

// One destination's days: the source live after each day's run (kNone for none)
// and the commands of the day; and the column of a stale screen, if one shows.
struct Row {
  size_t destination = 0;
  std::vector<size_t> live;
  std::vector<unsigned char> marks;
  int stale = -1;
};

struct Picture {
  TimelineForm form;  // with the days it shows
  int last = 0;       // its last day
  size_t label_width = kShortestLabel;
  std::vector<Row> rows;
  std::vector<size_t> letter;  // by source: its place in the legend, or kNone
  std::vector<size_t> legend;  // the sources shown, in the order the schedule names them
  std::vector<bool> missed;    // by column
  bool stale = false;          // a stale screen shows
};

Picture picture_of(const Plan& plan, const TimelineMarks& marks, const TimelineForm& form);

// The letter of a source the picture shows.
char letter_of(const Picture& picture, size_t source);

// "record 4: its copy date 1-5-2027 is not MM-DD-YYYY".
std::string date_miss_text(const Plan& plan, const DateMiss& miss);
// The dates that never match, as findings that are information.
Findings date_misses(const Plan& plan);

}  // namespace pellix::editor
