/*
 * Prints the plan as a timeline around today, or as JSON. What depends on the options, the clock,
 * the terminal and the environment is gathered in a TimelineForm before either printer is called.
 * Without a plan the first problem is thrown; with one, the problems only accompany the result.
 */
#include <charconv>

#include "editor/commands/commands.h"
#include "editor/edit_error.h"
#include "editor/plan/status_here.h"
#include "editor/plan/timeline.h"

namespace pellix::editor {

namespace {

constexpr int kDaysBack = 7;
constexpr int kPipeWidth = 80;

// The value of an environment entry NAME=value, or empty when there is none.
std::optional<std::string> environment_value(host::Process& process, std::string_view name) {
  for (const std::string& entry : process.environment()) {
    // The size test keeps the index in range, and the '=' keeps COLUMNSX=5 from passing for
    // COLUMNS. "COLUMNS=" gives an empty text, not nullopt.
    if (entry.size() > name.size() && entry.starts_with(name) && entry[name.size()] == '=') {
      return entry.substr(name.size() + 1);
    }
  }
  return std::nullopt;
}

// The terminal's width; in a pipe, COLUMNS when it is a number, else 80.
int output_width(const Session& session, bool terminal) {
  // A terminal that cannot tell its width falls through to COLUMNS.
  if (terminal) {
    if (const auto columns = session.machine.console.terminal_columns()) return *columns;
  }
  if (const auto columns = environment_value(session.machine.process, "COLUMNS")) {
    int width = 0;
    const auto [end, error] =
        std::from_chars(columns->data(), columns->data() + columns->size(), width);
    // The whole value must be a number above 0: "120" counts, while "120x", "0", an empty text and
    // a number too big for int give 80.
    if (error == std::errc() && end == columns->data() + columns->size() && width > 0) return width;
  }
  return kPipeWidth;
}

}  // namespace

int timeline(const Session& session, std::optional<host::Date> from, std::optional<int> days,
             bool json) {
  const host::Date date = session.machine.clock.today();
  const Judged judged = judge_here(session, date);
  const PlanHere& here = judged.here;
  if (!here.plan) throw FileProblem{finding_line(here.problems.front())};
  const int today = day_number(date);
  const bool terminal = session.machine.console.stdout_is_console();
  const auto no_color = environment_value(session.machine.process, "NO_COLOR");
  TimelineForm form;
  form.first = from ? day_number(*from) : today - kDaysBack;
  // 0 stands for no number of days given.
  form.days = days.value_or(0);
  form.today = today;
  form.width = output_width(session, terminal);
  // An empty NO_COLOR leaves the colours on; NO_COLOR=1 turns them off.
  form.colour = terminal && (!no_color || no_color->empty());
  form.log_kept = here.log_kept;
  const TimelineMarks marks = timeline_marks(*here.plan, judged.status);
  if (json) {
    session.out << timeline_json(*here.plan, marks, form, session.machine.host_files, date,
                                 here.problems);
    return 0;
  }
  session.out << timeline_text(*here.plan, marks, form);
  for (const Finding& problem : here.problems) {
    session.err << "pellix-edit: warning: " << finding_line(problem) << '\n';
  }
  return 0;
}

}  // namespace pellix::editor
