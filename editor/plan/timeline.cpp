/*
 * Draws the schedule as a text chart with a row for each destination in the picture and a cell for
 * each day, headings above it and a legend and notes below. picture_of settles the days, rows,
 * marks and letters first, and the code here lays them out. Column c stands for day form.first + c
 * in the headings and the rows alike, so their cells must keep the same width. Widths are counted
 * on unpainted text, because colour sequences take up no room on the screen.
 */
#include "editor/plan/timeline.h"

#include <algorithm>

#include "editor/plan/plan_notes.h"
#include "editor/shown_text.h"
#include "editor/plan/timeline_picture.h"
#include "editor/wrapped_text.h"
#include "schedule/file_names.h"

namespace pellix::editor {

namespace {

constexpr size_t kDateMissesShown = 20;
constexpr int kNarrowestText = 40;
constexpr char kStale = '~';
constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// The marks are bits, so a day with both a copy and a delete has a sign of its own.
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

// Text in a colour or a weight, set by the SGR parameters `on` and given back by
// `off` when colours are on; a specific `off` keeps what is set around it (today's
// reverse video).
class Painter {
 public:
  explicit Painter(bool colour) : colour_(colour) {}
  void put(std::string& out, std::string_view text, std::string_view on,
           std::string_view off) const {
    // An empty `on` means plain text even when colours are on, which lets callers choose a style
    // by cell without a branch.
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
  // Index 0 gives 31, 5 gives 36, 6 gives 91 and 11 gives 96; index 12 starts again at 31.
  const size_t colour = index % 12;
  return std::to_string(colour < 6 ? 31 + colour : 91 + colour - 6);
}

std::string label_of(const std::string& name, size_t width) {
  std::string label = shown(name);
  // The label takes width + 1 characters, so a space always parts it from the chart. With a width
  // of 8, ABCDEFGHIJ becomes ABCDEFG~ and a space. The width must be at least 1, or the
  // subtraction wraps round.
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
    // With cells of three characters and a chart that starts on January 31, "Jan 2026" begins at
    // offset 1 and the next label may begin at 10, but February's begins at 4, so January is
    // wiped. Later months are at least 28 columns apart and cannot collide.
    if (at < free_from) {
      // The month of the first column ends before its name fits: the next name wins.
      std::fill(line.begin() + static_cast<long>(label_width), line.end(), ' ');
    }
    // A month that begins near the right edge is cut off there, so the line never grows wider than
    // the chart.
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
    // The number is set to the right in two places: 7 becomes two spaces and 7, and 23 a space and
    // 23.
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
    // The test for `used` keeps an item wider than the line from causing an empty line before it.
    // With a width of 20 and items of 8, 8 and 6, the first two take 18, and the third would make
    // 26, so it starts a new line.
    if (used > 0 && used + 2 + items[i].size() > static_cast<size_t>(width)) {
      out += '\n';
      used = 0;
    }
    if (used > 0) {
      out += "  ";
      used += 2;
    }
    // The painted form is written but the plain one measured, so both lists must match item for
    // item.
    out += painted[i];
    used += items[i].size();
  }
  if (used > 0) out += '\n';
}

}  // namespace

std::string timeline_text(const Plan& plan, const TimelineMarks& marks, const TimelineForm& given) {
  const Picture picture = picture_of(plan, marks, given);
  // The form of the picture is used from here on, not the one given, so that the days agree with
  // its rows.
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
      // The stale sign appears only where no source is live; a letter takes precedence over it.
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
  // The bound lets in one entry beyond the letters, which stands for all remaining sources. With
  // three sources more than there are letters, the legend ends in a single "other sources".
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
  // With no rows at all, the sentence under the chart has already said so.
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
    // A remainder of one is listed rather than counted: 21 misses are all shown, while 22 give 20
    // lines and "and 2 more".
    const size_t listed = count <= kDateMissesShown + 1 ? count : kDateMissesShown;
    for (size_t i = 0; i < listed; ++i)
      out += "  " + date_miss_text(plan, plan.date_misses[i]) + "\n";
    if (listed < count) {
      out += "  and " + std::to_string(count - listed) + " more (pellix-edit check lists them)\n";
    }
  }
  Findings notes;
  // Asks for notes on the days of the chart only.
  plan_notes(plan, form.first, picture.last, notes);
  if (!notes.empty()) {
    out += "Information:\n";
    for (const Finding& note : notes) out += wrapped_item(note.text, text_width);
  }
  return out;
}

}  // namespace pellix::editor
