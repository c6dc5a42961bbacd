#include "editor/plan/timeline.h"

#include <algorithm>

#include "editor/plan/json_report.h"
#include "editor/plan/plan_notes.h"
#include "editor/shown_text.h"
#include "editor/wrapped_text.h"
#include "schedule/file_names.h"
#include "schedule/json_shapes.h"
#include "textio/json_writer.h"

namespace pellix::editor {

namespace {

constexpr int kCellWidth = 3;
constexpr size_t kShortestLabel = 8;
constexpr size_t kLongestLabel = 16;
constexpr size_t kDateMissesShown = 20;
constexpr int kNarrowestText = 40;
constexpr std::string_view kLetters =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
constexpr char kOtherSource = '#';
constexpr char kStale = '~';
constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

enum Mark : unsigned char { kNoMark = 0, kCopied = 1, kDeleted = 2 };

char mark_char(unsigned char marks) {
  switch (marks) {
    case kCopied:
      return '+';
    case kDeleted:
      return '-';
    case kCopied | kDeleted:
      return '*';
    default:
      return ' ';
  }
}

// One destination's days: the source live after each day's run (kNone for none)
// and the commands of the day; and the column of a stale screen, if one shows.
struct Row {
  size_t destination = 0;
  std::vector<size_t> live;
  std::vector<unsigned char> marks;
  int stale = -1;
};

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

// Text in a colour or a weight, set by the SGR parameters `on` and given back by
// `off` when colours are on; a specific `off` keeps what is set around it (today's
// reverse video).
class Painter {
 public:
  explicit Painter(bool colour) : colour_(colour) {}
  void put(std::string& out, std::string_view text, std::string_view on,
           std::string_view off) const {
    if (!colour_ || on.empty()) {
      out += text;
      return;
    }
    sgr(out, on);
    out += text;
    sgr(out, off);
  }

 private:
  static void sgr(std::string& out, std::string_view parameters) {
    out += "\x1b[";
    out += parameters;
    out += 'm';
  }
  bool colour_;
};

constexpr const char* kReverse = "7";
constexpr const char* kReverseOff = "27";
constexpr const char* kBold = "1";
constexpr const char* kBoldOff = "22";
constexpr const char* kColourOff = "39";

// The colour of a source's letter: six colours, then their bright forms.
std::string letter_colour(size_t index) {
  const size_t colour = index % 12;
  return std::to_string(colour < 6 ? 31 + colour : 91 + colour - 6);
}

std::string label_of(const std::string& name, size_t width) {
  std::string label = shown(name);
  if (label.size() > width) label = label.substr(0, width - 1) + "~";
  label.resize(width + 1, ' ');
  return label;
}

std::string month_line(const TimelineForm& form, size_t label_width) {
  std::string line(label_width + static_cast<size_t>(kCellWidth * form.days), ' ');
  size_t free_from = 0;  // where the next label may begin
  for (int column = 0; column < form.days; ++column) {
    const host::Date date = date_of_day(form.first + column);
    if (column != 0 && date.day != 1) continue;
    const std::string label =
        std::string(kMonths[date.month - 1]) + " " + std::to_string(date.year);
    const size_t at = label_width + static_cast<size_t>(kCellWidth * column) + 1;
    if (at < free_from) {
      // The month of the first column ends before its name fits: the next name wins.
      std::fill(line.begin() + static_cast<long>(label_width), line.end(), ' ');
    }
    line.replace(at, std::min(label.size(), line.size() - at), label.substr(0, line.size() - at));
    free_from = at + label.size() + 1;
  }
  while (!line.empty() && line.back() == ' ') line.pop_back();
  return line;
}

std::string day_line(const TimelineForm& form, const std::vector<bool>& missed, size_t label_width,
                     const Painter& paint) {
  std::string line(label_width, ' ');
  for (int column = 0; column < form.days; ++column) {
    const int day = form.first + column;
    const int number = date_of_day(day).day;
    std::string cell(1, day == form.today ? '>' : ' ');
    cell += number < 10 ? ' ' : static_cast<char>('0' + number / 10);
    cell += static_cast<char>('0' + number % 10);
    if (day == form.today) {
      paint.put(line, cell, kReverse, kReverseOff);
    } else {
      paint.put(line, cell, missed[column] ? "1;31" : "", "22;39");
    }
  }
  return line;
}

// The line under the day numbers: "!" under each digit of a missed day's number.
std::string missed_line(const TimelineForm& form, const std::vector<bool>& missed,
                        size_t label_width, const Painter& paint) {
  std::string line(label_width, ' ');
  for (int column = 0; column < form.days; ++column) {
    if (!missed[column]) {
      line += "   ";
      continue;
    }
    const bool two_digits = date_of_day(form.first + column).day >= 10;
    line += two_digits ? " " : "  ";
    paint.put(line, two_digits ? "!!" : "!", "1;31", "22;39");
  }
  while (!line.empty() && line.back() == ' ') line.pop_back();
  return line;
}

// Items set two spaces apart, in lines of at most `width`.
void wrapped(const std::vector<std::string>& items, const std::vector<std::string>& painted,
             int width, std::string& out) {
  size_t used = 0;
  for (size_t i = 0; i < items.size(); ++i) {
    if (used > 0 && used + 2 + items[i].size() > static_cast<size_t>(width)) {
      out += '\n';
      used = 0;
    }
    if (used > 0) {
      out += "  ";
      used += 2;
    }
    out += painted[i];
    used += items[i].size();
  }
  if (used > 0) out += '\n';
}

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

// What the picture shows: its days, its rows, the letters of the sources it shows
// and the missed days among its columns; the text and the JSON both draw it.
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

}  // namespace

TimelineMarks timeline_marks(const Plan& plan, const Status& status) {
  TimelineMarks marks{status.missed, std::vector<bool>(plan.destinations.size(), false),
                      status.last_day};
  for (const Drift& drift : status.drift) {
    if (drift.kind == DriftKind::still_there) marks.stale[drift.destination] = true;
  }
  return marks;
}

std::string timeline_text(const Plan& plan, const TimelineMarks& marks, const TimelineForm& given) {
  const Picture picture = picture_of(plan, marks, given);
  const TimelineForm& form = picture.form;
  const size_t label_width = picture.label_width;
  const Painter paint(form.colour);
  const bool any_missed =
      std::find(picture.missed.begin(), picture.missed.end(), true) != picture.missed.end();

  std::string out = "Timeline of " + std::string(kScheduleFileName) + ", " + date_of(form.first) +
                    " to " + date_of(picture.last) + "; today is " + date_of(form.today) + "\n";
  out += month_line(form, label_width + 1) + "\n";
  out += day_line(form, picture.missed, label_width + 1, paint) + "\n";
  if (any_missed) out += missed_line(form, picture.missed, label_width + 1, paint) + "\n";
  for (const Row& row : picture.rows) {
    out += label_of(plan.destinations[row.destination], label_width);
    for (int column = 0; column < form.days; ++column) {
      const size_t source = row.live[column];
      const bool today = form.first + column == form.today;
      std::string cell = " ";
      const char mark = mark_char(row.marks[column]);
      paint.put(cell, std::string(1, mark), mark == ' ' ? "" : kBold, kBoldOff);
      if (row.stale == column && source == kNone) {
        paint.put(cell, std::string(1, kStale), "1;31", "22;39");
      } else if (source == kNone) {
        paint.put(cell, ".", "90", kColourOff);
      } else {
        paint.put(cell, std::string(1, letter_of(picture, source)),
                  letter_colour(picture.letter[source]), kColourOff);
      }
      if (today) {
        paint.put(out, cell, kReverse, kReverseOff);
      } else {
        out += cell;
      }
    }
    out += '\n';
  }
  if (picture.rows.empty()) out += "No destination has a screen or a command in these days.\n";
  out += '\n';

  std::vector<std::string> items;
  std::vector<std::string> painted;
  for (size_t i = 0; i < picture.legend.size() && i <= kLetters.size(); ++i) {
    const std::string name =
        i < kLetters.size() ? shown(plan.sources[picture.legend[i]]) : "other sources";
    const char c = i < kLetters.size() ? kLetters[i] : kOtherSource;
    items.push_back(std::string(1, c) + " " + name);
    std::string text;
    paint.put(text, std::string(1, c), letter_colour(i), kColourOff);
    painted.push_back(text + " " + name);
  }
  wrapped(items, painted, form.width, out);
  items = {"+ copy", "- delete", "* copy and delete", ". no screen", "> today"};
  if (picture.stale) items.push_back(std::string(1, kStale) + " stale screen");
  if (any_missed) items.push_back("! missed day");
  wrapped(items, items, form.width, out);
  const size_t others = plan.destinations.size() - picture.rows.size();
  if (others > 0 && !picture.rows.empty()) {
    out += std::to_string(others) +
           (others == 1 ? " other destination has" : " other destinations have") +
           " no screen and no command in these days.\n";
  }
  if (!form.log_kept) out += "The log switch is off, so the missed days are not known.\n";

  // Sentences keep to the terminal's width, but not to one too narrow to read.
  const size_t text_width = static_cast<size_t>(std::max(form.width, kNarrowestText));
  if (!plan.date_misses.empty()) {
    out += "Dates that never match, so that no run acts on them:\n";
    const size_t count = plan.date_misses.size();
    const size_t listed = count <= kDateMissesShown + 1 ? count : kDateMissesShown;
    for (size_t i = 0; i < listed; ++i)
      out += "  " + date_miss_text(plan, plan.date_misses[i]) + "\n";
    if (listed < count) {
      out += "  and " + std::to_string(count - listed) + " more (pellix-edit check lists them)\n";
    }
  }
  Findings notes;
  plan_notes(plan, form.first, picture.last, notes);
  if (!notes.empty()) {
    out += "Information:\n";
    for (const Finding& note : notes) out += wrapped_item(note.text, text_width);
  }
  return out;
}

std::string timeline_json(const Plan& plan, const TimelineMarks& marks, const TimelineForm& given,
                          host::HostFiles& host_files, const host::Date& today,
                          const Findings& problems) {
  const Picture picture = picture_of(plan, marks, given);
  const TimelineForm& form = picture.form;
  std::string out;
  JsonWriter json(out);
  begin_edit_report(json, host_files, today);
  json.key("from");
  json.value(iso_date(date_of_day(form.first)));
  json.key("to");
  json.value(iso_date(date_of_day(picture.last)));
  json.key("days");
  json.value(form.days);
  json.key("log_kept");
  json.value(form.log_kept);
  json.key("sources");
  json.begin_array();
  for (const size_t source : picture.legend) {
    json.begin_object();
    json.key("letter");
    json.value(std::string(1, letter_of(picture, source)));
    json.key("source");
    json.value(plan.sources[source]);
    json.end_object();
  }
  json.end_array();
  json.key("destinations");
  json.begin_array();
  for (const Row& row : picture.rows) {
    json.begin_object();
    json.key("destination");
    json.value(plan.destinations[row.destination]);
    json.key("days");
    json.begin_array();
    for (int column = 0; column < form.days; ++column) {
      const size_t source = row.live[column];
      json.begin_object();
      member_or_null(json, "source", source != kNone, [&] { json.value(plan.sources[source]); });
      json.key("copy");
      json.value((row.marks[column] & kCopied) != 0);
      json.key("delete");
      json.value((row.marks[column] & kDeleted) != 0);
      json.key("stale");
      json.value(row.stale == column);
      json.end_object();
    }
    json.end_array();
    json.end_object();
  }
  json.end_array();
  json.key("other_destinations");
  json.value(static_cast<int64_t>(plan.destinations.size() - picture.rows.size()));
  member_or_null(json, "missed_days", form.log_kept, [&] {
    json.begin_array();
    for (const MissedDay& day : marks.missed) {
      if (day.day < form.first || day.day > picture.last) continue;
      json_missed_day(json, plan, day);
    }
    json.end_array();
  });
  json.key("problems");
  json_findings(json, problems, false);
  Findings information = date_misses(plan);
  plan_notes(plan, form.first, picture.last, information);
  json.key("information");
  json_findings(json, information, true);
  json.key("exit_status");
  json.value(0);
  json.end_object();
  return out + "\n";
}

}  // namespace pellix::editor
