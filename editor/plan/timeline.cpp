#include "editor/plan/timeline.h"

#include <algorithm>

#include "editor/plan/plan_notes.h"
#include "editor/shown_text.h"
#include "editor/wrapped_text.h"
#include "schedule/file_names.h"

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
// and the commands of the day.
struct Row {
  size_t destination = 0;
  std::vector<size_t> live;
  std::vector<unsigned char> marks;
};

std::optional<Row> row_of(const Plan& plan, size_t destination, int first, int days) {
  Row row{destination, std::vector<size_t>(days, kNone), std::vector<unsigned char>(days, 0)};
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
    shows = shows || live != kNone || row.marks[column] != kNoMark;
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
    std::string cell(1, day == form.today ? '>' : (missed[column] ? '!' : ' '));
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

}  // namespace

std::string timeline_text(const Plan& plan, const std::vector<MissedDay>& missed_days,
                          const TimelineForm& given) {
  TimelineForm form = given;
  const Painter paint(form.colour);

  size_t label_width = kShortestLabel;
  for (const std::string& name : plan.destinations) {
    label_width = std::max(label_width, std::min(shown(name).size(), kLongestLabel));
  }
  if (form.days <= 0) {
    const int room = form.width - static_cast<int>(label_width) - 1;
    form.days = std::clamp(room / kCellWidth, 1, kMostTimelineDays);
  }
  const int last = form.first + form.days - 1;

  std::vector<Row> rows;
  for (size_t destination = 0; destination < plan.destinations.size(); ++destination) {
    if (auto row = row_of(plan, destination, form.first, form.days)) rows.push_back(*row);
  }
  // Letters for the sources the picture shows, in the order the schedule names them.
  std::vector<bool> shown_source(plan.sources.size(), false);
  for (const Row& row : rows) {
    for (const size_t source : row.live) {
      if (source != kNone) shown_source[source] = true;
    }
  }
  std::vector<size_t> letter(plan.sources.size(), kNone);
  std::vector<size_t> legend;
  for (size_t source = 0; source < plan.sources.size(); ++source) {
    if (!shown_source[source]) continue;
    letter[source] = legend.size();
    legend.push_back(source);
  }
  const auto letter_of = [&](size_t source) {
    return letter[source] < kLetters.size() ? kLetters[letter[source]] : kOtherSource;
  };
  std::vector<bool> missed(form.days, false);
  for (const MissedDay& day : missed_days) {
    if (day.day >= form.first && day.day <= last) missed[day.day - form.first] = true;
  }

  std::string out = "Timeline of " + std::string(kScheduleFileName) + ", " + date_of(form.first) +
                    " to " + date_of(last) + "; today is " + date_of(form.today) + "\n";
  out += month_line(form, label_width + 1) + "\n";
  out += day_line(form, missed, label_width + 1, paint) + "\n";
  for (const Row& row : rows) {
    out += label_of(plan.destinations[row.destination], label_width);
    for (int column = 0; column < form.days; ++column) {
      const size_t source = row.live[column];
      const bool today = form.first + column == form.today;
      std::string cell = " ";
      const char mark = mark_char(row.marks[column]);
      paint.put(cell, std::string(1, mark), mark == ' ' ? "" : kBold, kBoldOff);
      if (source == kNone) {
        paint.put(cell, ".", "90", kColourOff);
      } else {
        paint.put(cell, std::string(1, letter_of(source)), letter_colour(letter[source]),
                  kColourOff);
      }
      if (today) {
        paint.put(out, cell, kReverse, kReverseOff);
      } else {
        out += cell;
      }
    }
    out += '\n';
  }
  if (rows.empty()) out += "No destination has a screen or a command in these days.\n";
  out += '\n';

  std::vector<std::string> items;
  std::vector<std::string> painted;
  for (size_t i = 0; i < legend.size() && i <= kLetters.size(); ++i) {
    const std::string name = i < kLetters.size() ? shown(plan.sources[legend[i]]) : "other sources";
    const char c = i < kLetters.size() ? kLetters[i] : kOtherSource;
    items.push_back(std::string(1, c) + " " + name);
    std::string text;
    paint.put(text, std::string(1, c), letter_colour(i), kColourOff);
    painted.push_back(text + " " + name);
  }
  wrapped(items, painted, form.width, out);
  items = {"+ copy", "- delete", "* copy and delete", ". no screen", "> today"};
  if (form.log_kept) items.push_back("! missed day");
  wrapped(items, items, form.width, out);
  const size_t others = plan.destinations.size() - rows.size();
  if (others > 0 && !rows.empty()) {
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
  plan_notes(plan, form.first, last, notes);
  if (!notes.empty()) {
    out += "Information:\n";
    for (const Finding& note : notes) out += wrapped_item(note.text, text_width);
  }
  return out;
}

}  // namespace pellix::editor
