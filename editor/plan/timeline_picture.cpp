#include "editor/plan/timeline_picture.h"

#include <algorithm>

#include "editor/plan/plan_notes.h"
#include "editor/shown_text.h"
#include "schedule/file_names.h"

namespace pellix::editor {

namespace {

std::optional<Row> row_of(const Plan& plan, const TimelineMarks& marks, size_t destination,
                          int first, int days) {
  Row row{destination, std::vector<size_t>(days, kNone), std::vector<unsigned char>(days, 0)};
  if (destination < marks.stale.size() && marks.stale[destination] && marks.now >= first &&
      marks.now < first + days) {
    row.stale = marks.now - first;
  }
  const LiveState before = state_after(plan, destination, first - 1);
  size_t live = before.holds == LiveState::Holds::screen ? plan.events[before.event].source : kNone;
  const std::vector<size_t>& events = plan.events_of[destination];
  auto next = std::lower_bound(events.begin(), events.end(), first,
                               [&](size_t event, int day) { return plan.events[event].day < day; });
  bool shows = false;
  for (int column = 0; column < days; ++column) {
    for (; next != events.end() && plan.events[*next].day == first + column; ++next) {
      const Event& event = plan.events[*next];
      row.marks[column] |= event.kind == EventKind::copy ? kCopied : kDeleted;
      if (event.changes) live = event.kind == EventKind::copy ? event.source : kNone;
    }
    row.live[column] = live;
    shows = shows || live != kNone || row.marks[column] != kNoMark || row.stale == column;
  }
  if (!shows) return std::nullopt;
  return row;
}

}  // namespace

std::string date_miss_text(const Plan& plan, const DateMiss& miss) {
  const Record& record = plan.records[miss.record - 1];
  const bool copy = miss.kind == EventKind::copy;
  std::string text = record_name(miss.record) + ": its " + (copy ? "copy" : "delete") + " date " +
                     shown(copy ? record.copy_date : record.delete_date);
  switch (miss.problem) {
    case DateProblem::not_a_calendar_date:
      return text + " is no day of the calendar";
    case DateProblem::year_never_comes:
      return text + " is in a year the clock never gives";
    default:
      return text + " is not MM-DD-YYYY";
  }
}

Picture picture_of(const Plan& plan, const TimelineMarks& marks, const TimelineForm& given) {
  Picture picture;
  picture.form = given;
  TimelineForm& form = picture.form;
  for (const std::string& name : plan.destinations) {
    picture.label_width =
        std::max(picture.label_width, std::min(shown(name).size(), kLongestLabel));
  }
  if (form.days <= 0) {
    const int room = form.width - static_cast<int>(picture.label_width) - 1;
    form.days = std::clamp(room / kCellWidth, 1, kMostTimelineDays);
  }
  picture.last = form.first + form.days - 1;
  for (size_t destination = 0; destination < plan.destinations.size(); ++destination) {
    if (auto row = row_of(plan, marks, destination, form.first, form.days)) {
      picture.stale = picture.stale || row->stale >= 0;
      picture.rows.push_back(*row);
    }
  }
  std::vector<bool> shown_source(plan.sources.size(), false);
  for (const Row& row : picture.rows) {
    for (const size_t source : row.live) {
      if (source != kNone) shown_source[source] = true;
    }
  }
  picture.letter.assign(plan.sources.size(), kNone);
  for (size_t source = 0; source < plan.sources.size(); ++source) {
    if (!shown_source[source]) continue;
    picture.letter[source] = picture.legend.size();
    picture.legend.push_back(source);
  }
  picture.missed.assign(form.days, false);
  for (const MissedDay& day : marks.missed) {
    if (day.day >= form.first && day.day <= picture.last) {
      picture.missed[day.day - form.first] = true;
    }
  }
  return picture;
}

char letter_of(const Picture& picture, size_t source) {
  const size_t letter = picture.letter[source];
  return letter < kLetters.size() ? kLetters[letter] : kOtherSource;
}

// The dates that never match, as findings that are information.
Findings date_misses(const Plan& plan) {
  Findings findings;
  for (const DateMiss& miss : plan.date_misses) {
    findings.push_back({FindingKind::bad_date, kScheduleFileName, 0, date_miss_text(plan, miss),
                        miss.record});
  }
  return findings;
}

TimelineMarks timeline_marks(const Plan& plan, const Status& status) {
  TimelineMarks marks{status.missed, std::vector<bool>(plan.destinations.size(), false),
                      status.last_day};
  for (const Drift& drift : status.drift) {
    if (drift.kind == DriftKind::still_there) marks.stale[drift.destination] = true;
  }
  return marks;
}

}  // namespace pellix::editor
