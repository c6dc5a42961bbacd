// The timeline: the picture of a small plan cell for cell, at the edges of its
// window too, in colour and without, fitted to a width; and the bundled example in
// a pipe against its golden file.
#include "editor/plan/timeline.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "host/sim/sim_machine.h"
#include "schedule/date_text.h"
#include "tests/support/editor_fixture.h"
#include "tests/support/outside_checks.h"

namespace pellix::testing {
namespace {

using editor::MissedDay;
using editor::Plan;
using editor::TimelineForm;
using editor::TimelineMarks;

// Draws one small plan over a fixed week and compares the text, the coloured text, the fitted
// widths and the JSON with results spelled out in full, then runs the timeline command on the
// bundled example. The first three tests share the plan, the week form and the missed-day marks,
// and change only their own copies, so an edit to a shared record moves what all three expect. The
// example tests go through the command line instead: their fixture fills a tree with the example's
// files and fixes today before the command runs.
constexpr host::Date kToday{2026, 12, 23};

// The parse result is dereferenced unchecked, so only a date that parses may be given here; the
// malformed 1-5-2027 stays plain text in a record.
int day(const char* date) {
  return day_number(*parse_date(date));
}

// Live before the window and after it; copied and deleted in it; a copy that finds
// no source screen; a copy date that never matches; a period long past.
Plan small_plan() {
  // The order matters: the expected text names records by their place counted from 1, so GONE.TXT
  // is record 3 and 1-5-2027 is in record 4. The last record repeats SHORT.TXT in lower case and
  // lands in the same row, so six records make five destinations.
  const std::vector<Record> records = {
      {"12-01-2026", "01-31-2027", "A.TXT", "LONG.TXT"},
      {"12-21-2026", "12-24-2026", "B.TXT", "SHORT.TXT"},
      {"12-22-2026", "12-31-2099", "GONE.TXT", "NONE.TXT"},
      {"1-5-2027", "01-10-2027", "A.TXT", "BAD.TXT"},
      {"11-01-2026", "11-05-2026", "C.TXT", "OLD.TXT"},
      {"12-25-2026", "12-25-2026", "a.txt", "short.txt"},
  };
  // The predicate answers whether a source screen exists, so the finding for record 3 needs no
  // files on a disk.
  return editor::make_plan({"live", "screens", "ON"}, records,
                           [](const std::string& name) { return name != "GONE.TXT"; });
}

TimelineForm week_form() {
  TimelineForm form;
  form.first = day("12-20-2026");
  // The first day counts, so seven days from the 20th end on the 26th.
  form.days = 7;
  form.today = day_number(kToday);
  form.log_kept = true;
  return form;
}

const TimelineMarks kMissed21st = {{{day("12-21-2026"), {0, 0}, false}}, {}, 0};

TEST(TimelineTest, ShowsEachDaysScreenWithItsCommandsTodayAndTheMissedDays) {
  // After a label of 10 columns each day takes 3: a space, the command's mark, the source's
  // letter. SHORT.TXT reads +B on the 21st, -. on the 24th and *. on the 25th, because a screen
  // copied and deleted on one day is gone afterwards. NONE.TXT has its + on the 22nd but no
  // letter, as its source is absent.
  EXPECT_EQ(editor::timeline_text(small_plan(), kMissed21st, week_form()),
            "Timeline of post.dat, 12-20-2026 to 12-26-2026; today is 12-23-2026\n"
            "           Dec 2026\n"
            "           20 21 22>23 24 25 26\n"
            "              !!\n"
            "LONG.TXT    A  A  A  A  A  A  A\n"
            "SHORT.TXT   . +B  B  B -. *.  .\n"
            "NONE.TXT    .  . +.  .  .  .  .\n"
            "\n"
            "A A.TXT  B B.TXT\n"
            "+ copy  - delete  * copy and delete  . no screen  > today  ! missed day\n"
            "2 other destinations have no screen and no command in these days.\n"
            "Dates that never match, so that no run acts on them:\n"
            "  record 4: its copy date 1-5-2027 is not MM-DD-YYYY\n"
            "Information:\n"
            "  the source screen GONE.TXT is not in the source directory screens, so the copy\n"
            "    of record 3 finds nothing to copy\n");
}

TEST(TimelineTest, ColoursOnlyAddEscapesAndTheWidthGivesTheDays) {
  TimelineForm form = week_form();
  const std::string plain = editor::timeline_text(small_plan(), kMissed21st, form);
  form.colour = true;
  const std::string coloured = editor::timeline_text(small_plan(), kMissed21st, form);
  EXPECT_NE(coloured.find("\x1b[7m"), std::string::npos);    // today
  EXPECT_NE(coloured.find("\x1b[31mA"), std::string::npos);  // the first source's letter
  // With the escapes stripped the plain text must come back byte for byte, so colour may neither
  // shift a column nor change a letter.
  EXPECT_EQ(std::regex_replace(coloured, std::regex("\x1b\\[[0-9;]*m"), ""), plain);

  // As many days as fit: a label of 10 columns and 3 for each day.
  form.colour = false;
  // Zero days makes the width decide how many are drawn.
  form.days = 0;
  for (const int width : {80, 41, 13}) {
    form.width = width;
    std::istringstream lines(editor::timeline_text(small_plan(), kMissed21st, form));
    std::string line;
    std::getline(lines, line);
    std::getline(lines, line);
    std::getline(lines, line);
    // The three reads pass the title and the month and leave the row of day numbers. Width 80
    // gives 70 / 3 = 23 days and 79 columns, 41 gives 10 days and 40 columns, 13 gives one day and
    // 13 columns.
    EXPECT_EQ(line.size(), 10 + 3 * static_cast<size_t>(std::max(1, (width - 10) / 3))) << width;
    while (std::getline(lines, line) && !line.empty()) EXPECT_LE(line.size(), width) << line;
  }
}

// The JSON holds the picture cell for cell, the letters of its legend, the stale
// screen where the text marks it, and what goes under the picture as findings.
TEST(TimelineTest, JsonHoldsThePictureCellForCell) {
  const Plan plan = small_plan();
  // SHORT.TXT, deleted on the 24th, is still there on the 26th.
  TimelineMarks marks = kMissed21st;
  // One flag for each destination in the plan's order, so the second is SHORT.TXT.
  marks.stale = {false, true, false, false, false};
  // The stale mark goes on this day alone: the 25th keeps its plain dot although the screen should
  // be gone then too.
  marks.now = day("12-26-2026");
  const std::string text = editor::timeline_text(plan, marks, week_form());
  EXPECT_NE(text.find("\nSHORT.TXT   . +B  B  B -. *.  ~\n"), std::string::npos) << text;
  // In one line the legend with its stale entry would take 87 columns, so it breaks before the
  // missed day.
  EXPECT_NE(text.find("  > today  ~ stale screen\n! missed day\n"), std::string::npos) << text;

  sim::SimMachine sim;
  const std::string json =
      editor::timeline_json(plan, marks, week_form(), sim.host_files, kToday, {});
  // A null pointer becomes JSON null, which stands for a day without a screen.
  const auto cell = [](const char* source, bool copy, bool del, bool stale) {
    return std::string("{\"source\":") + (source ? "\"" + std::string(source) + "\"" : "null") +
           ",\"copy\":" + (copy ? "true" : "false") + ",\"delete\":" + (del ? "true" : "false") +
           ",\"stale\":" + (stale ? "true" : "false") + "}";
  };
  EXPECT_NE(json.find("\"from\":\"2026-12-20\",\"to\":\"2026-12-26\",\"days\":7,\"log_kept\":true,"
                      "\"sources\":[{\"letter\":\"A\",\"source\":\"A.TXT\"},{\"letter\":\"B\","
                      "\"source\":\"B.TXT\"}],"),
            std::string::npos)
      << json;
  // Seven cells, the 20th to the 26th. The stale cell still has a null source: the flag is added
  // to the planned picture and does not bring the letter back.
  EXPECT_NE(json.find("{\"destination\":\"SHORT.TXT\",\"days\":[" + cell(nullptr, false, false, false) +
                      "," + cell("B.TXT", true, false, false) + "," + cell("B.TXT", false, false, false) +
                      "," + cell("B.TXT", false, false, false) + "," + cell(nullptr, false, true, false) +
                      "," + cell(nullptr, true, true, false) + "," + cell(nullptr, false, false, true) +
                      "]}"),
            std::string::npos)
      << json;
  EXPECT_NE(json.find("\"other_destinations\":2,\"missed_days\":[{\"date\":\"2026-12-21\","),
            std::string::npos)
      << json;
  EXPECT_NE(json.find("{\"kind\":\"bad_date\",\"information\":true,\"file\":\"post.dat\","
                      "\"line\":null,\"record\":4,"),
            std::string::npos)
      << json;
  EXPECT_NE(json.find("{\"kind\":\"missing_source\",\"information\":true,"), std::string::npos);
  EXPECT_EQ(schema_problems("pellix-edit-timeline", json), "");
}

// The bundled example as run-example.sh prepares it, on a fixed today.
class ExampleTimelineTest : public EditorTest {
 protected:
  ExampleTimelineTest() {
    namespace fs = std::filesystem;
    const fs::path examples = PELLIX_EXAMPLES_DIR;
    for (const char* name : {"screens", "live", "pellix.CFG"}) {
      fs::copy(examples / name, tree().path(name), fs::copy_options::recursive);
    }
    std::ifstream in(examples / "post.template");
    std::string schedule;
    for (std::string line; std::getline(in, line);) {
      line = std::regex_replace(line, std::regex("TOMORROW"), "12-24-2026");
      // getline drops the line feed, so the line end is put back as CR LF. Both dates must keep in
      // step with kToday: that day and the one after.
      schedule += std::regex_replace(line, std::regex("TODAY"), "12-23-2026") + "\r\n";
    }
    write("post.dat", schedule);
    set_today(kToday);
  }
};

TEST_F(ExampleTimelineTest, InAPipeIsTheGoldenPicture) {
  // In a pipe, 80 columns unless COLUMNS says otherwise.
  const char* columns = std::getenv("COLUMNS");
  // Copied before the environment changes, since the pointer from getenv may not survive unsetenv.
  const std::string kept = columns ? columns : "";
  unsetenv("COLUMNS");
  const EditRun run = edit({"timeline"});
  if (columns) setenv("COLUMNS", kept.c_str(), 1);
  std::ifstream golden(std::string(PELLIX_TEST_DATA_DIR) + "/timeline_example.txt");
  std::stringstream expected;
  expected << golden.rdbuf();
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out, expected.str());
  // A golden file that cannot be opened reads as empty text, which an empty output would match.
  EXPECT_FALSE(expected.str().empty());
}

TEST_F(ExampleTimelineTest, OptionValuesComeAfterAnEqualsSignOrAsTheNextArgument) {
  // This output is the yardstick for the spellings below, which also use the other date form and
  // put an option before the command.
  const EditRun run = edit({"timeline", "--from=2026-12-20", "--days=5"});
  EXPECT_EQ(run.status, 0);
  EXPECT_TRUE(run.out.starts_with("Timeline of post.dat, 12-20-2026 to 12-24-2026;")) << run.out;
  for (const std::vector<std::string>& arguments :
       std::vector<std::vector<std::string>>{{"timeline", "--from", "12-20-2026", "--days", "5"},
                                             {"--days", "5", "timeline", "--from=12-20-2026"}}) {
    EXPECT_EQ(edit(arguments).out, run.out) << arguments[1];
  }
}

}  // namespace
}  // namespace pellix::testing
