// pellix-edit status and timeline on a table of directories with a fixed today:
// what the live directory should hold after the runs the log shows, the missed
// days, the last run, and the command lines of --commands that put the directory
// right; each case also through --json against its schema, through the timeline
// and its JSON, and through --metrics as promtool reads them.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string_view>

#include "editor/plan/metrics.h"
#include "tests/support/editor_fixture.h"
#include "tests/support/outside_checks.h"

namespace pellix::testing {
namespace {

// Runs status and timeline in directories built from a table and checks each of their output forms
// against what the row expects. StatusTest::prepare turns a row into settings, schedule, log and
// screens in the temporary tree; edit then runs a command there, and its output is searched or
// compared whole. The first test walks the whole table and collects the JSON for one schema check
// at the end. The later tests pick single rows, by name or by position, or write their own files,
// to pin down metrics, broken input and the exact JSON. The dates in the rows only make sense
// against the fixed today, which prepare leaves alone.
constexpr host::Date kToday{2026, 12, 23};

// An account of the log: its date line, then its entry lines or the closing line.
std::string account(const std::string& date, const std::vector<std::string>& entries = {}) {
  // Lines end in CR LF and entries stand five spaces in. account("12-19-2026") gives
  // "12-19-2026\r\n     No changes today.\r\n"; with entries the closing line is left out, so an
  // account holds one or the other.
  std::string text = date + "\r\n";
  for (const std::string& entry : entries) text += "     " + entry + "\r\n";
  if (entries.empty()) text += "     No changes today.\r\n";
  return text;
}

// The days before today, each with no changes.
const std::string kQuietWeek = account("12-18-2026") + account("12-19-2026") +
                               account("12-20-2026") + account("12-21-2026") +
                               account("12-22-2026");

// pellix.err's modification time against PELLIX.LOG's: a second later, in the same
// tick, a second earlier.
enum class Report { none, after_log, with_log, before_log };

// Rows are filled by position. The members from report on have defaults, so a plain row can stop
// after its commands, but a row that gives json_says has to spell out report and log_on first,
// even where it wants their defaults.
struct Case {
  const char* name;
  std::string schedule;
  std::string log;  // PELLIX.LOG, none when empty
  // Paths relative to the tree's root, with their content. They are written last, so an entry for
  // one of the standard files would replace what prepare wrote.
  std::map<std::string, std::string> files;
  // The exit status expected of both status and status --json; the other forms have their own rule
  // in the test.
  int status;
  // Each entry is searched for after words has been applied to both sides, so it may span lines
  // that the output wraps.
  std::vector<std::string> says;  // in the text, its lines joined again
  // The whole output of --commands, line by line and in order. An empty list means that it must
  // print nothing.
  std::vector<std::string> commands;
  // Any value but none needs a pellix.err among the files and a log that isn't empty, because
  // prepare reads the time of the one and sets that of the other; without them the file calls
  // throw.
  Report report = Report::none;
  bool log_on = true;
  // Searched for in the output as they stand, so spacing and the doubled backslashes of JSON have
  // to match.
  std::vector<std::string> json_says = {};      // in status --json
  std::vector<std::string> timeline_says = {};  // lines of the timeline, whole
};

// 114 characters with its extension. In the copy command line "copy screens\" adds 13 before it
// and " live\S1.TXT" 12 after it, which makes the 139 that the row using it expects in the
// message.
const std::string kLongName = std::string(110, 'L') + ".TXT";

// The table has to stay below kQuietWeek and kLongName: its rows copy them, and such constants of
// one source file are initialised in the order they stand. JsonHoldsWhatTheTextSays takes the
// first row by its position and spells out its whole JSON, so a new row must not go before it.
// Other rows are looked up by name, so a new name has to be changed in those tests too. An error
// report needs a time relation as well as its content, which is why the last rows differ mainly in
// report.
const Case kCases[] = {
    {"a missed day over a delete date leaves a stale screen",
     "12-18-2026,12-21-2026,SEASON.TXT,SCREEN2.TXT\r\n",
     account("12-18-2026", {"copy screens\\SEASON.TXT live\\SCREEN2.TXT"}) + account("12-19-2026") +
         account("12-20-2026") + account("12-22-2026"),
     {{"screens/SEASON.TXT", "season"}, {"live/SCREEN2.TXT", "season"}},
     1,
     {"12-21-2026, needs attention:\n    record 1: del live\\SCREEN2.TXT",
      "SCREEN2.TXT: still there, although record 1 deleted it on 12-21-2026",
      "1 thing needs attention."},
     {"del live\\SCREEN2.TXT"},
     Report::none,
     true,
     {"\"missed_days\":[{\"date\":\"2026-12-21\",\"in_place\":false,",
      "\"state\":\"still_there\",\"record\":1,\"date\":\"2026-12-21\",\"date_text\":\"12-21-2026\""},
     // The missed day marked under its own number; the stale screen on the day of
     // the last run, whose live directory it is.
     {"             16 17 18 19 20 21 22>23 24 25 26 27 28 29 30 31  1  2  3  4  5  6",
      "                            !!",
      "SCREEN2.TXT   .  . +A  A  A -.  ~  .  .  .  .  .  .  .  .  .  .  .  .  .  .  .",
      "! missed day"}},
    {"a missed day whose effect is in place needs nothing",
     "12-18-2026,12-21-2026,SEASON.TXT,SCREEN2.TXT\r\n",
     account("12-18-2026", {"copy screens\\SEASON.TXT live\\SCREEN2.TXT"}) + account("12-19-2026") +
         account("12-20-2026") + account("12-22-2026"),
     {{"screens/SEASON.TXT", "season"}},
     0,
     {"12-21-2026, in place now:", "Everything is as the schedule says."},
     {}},
    {"a copy whose source screen is missing leaves the screen not live",
     "12-20-2026,12-31-2099,GONE.TXT,SCREEN1.TXT\r\n",
     kQuietWeek,
     {},
     1,
     {"SCREEN1.TXT: not live: record 1's copy of 12-20-2026 finds no source screen GONE.TXT in "
      "the source directory screens",
      "1 thing needs attention."},
     {},
     Report::none,
     true,
     {"\"not_live\":[{\"destination\":\"SCREEN1.TXT\",\"record\":1,\"date\":\"2026-12-20\","
      "\"date_text\":\"12-20-2026\",\"source\":\"GONE.TXT\",\"due_today\":false,"},
     {"SCREEN1.TXT   .  .  .  . +.  .  .  .  .  .  .  .  .  .  .  .  .  .  .  .  .  ."}},
    {"the missing source of a copy due today, after today's run",
     "12-23-2026,12-31-2099,GONE.TXT,S1.TXT\r\n",
     kQuietWeek + account("12-23-2026", {"copy screens\\GONE.TXT live\\S1.TXT"}),
     {},
     1,
     {"S1.TXT: not live: record 1's copy of 12-23-2026 finds no source screen GONE.TXT in the "
      "source directory screens"},
     {},
     Report::none,
     true,
     {"\"today_run\":\"done\"", "\"source\":\"GONE.TXT\",\"due_today\":false,",
      "\"attention\":1,"}},
    {"the missing source of a copy due today, before today's run",
     "12-23-2026,12-31-2099,GONE.TXT,S1.TXT\r\n",
     kQuietWeek,
     {},
     1,
     {"S1.TXT: will not go live: record 1's copy due at today's run finds no source screen "
      "GONE.TXT in the source directory screens",
      "due at today's run: record 1: copy screens\\GONE.TXT live\\S1.TXT"},
     {},
     Report::none,
     true,
     {"\"source\":\"GONE.TXT\",\"due_today\":true,",
      "{\"kind\":\"due_today\",\"information\":true,\"file\":null,\"line\":null,\"record\":1,"
      "\"command\":{\"record\":1,\"kind\":\"copy\",\"command_line\":\"copy screens\\\\GONE.TXT "
      "live\\\\S1.TXT\"},"}},
    {"a date far in the past, before the log's first account, is not known to have run",
     "01-01-1980,12-31-2099,A.TXT,S1.TXT\r\n",
     account("12-23-2026"),
     {{"screens/A.TXT", "a"}},
     0,
     {"Live directory live: as the schedule says.",
      "S1.TXT is not judged: its last command, record 1's copy of 01-01-1980, comes before the "
      "first account of PELLIX.LOG (12-23-2026), so no account says that a run carried it out",
      "Everything is as the schedule says."},
     {},
     Report::none,
     true,
     {"\"kind\":\"before_log\",\"information\":true,\"file\":null,\"line\":null,\"record\":1,",
      "\"drift\":[],\"not_live\":[],\"commands\":[]"}},
    {"events before the log's first account are not judged, later ones are",
     "12-10-2026,12-31-2099,A.TXT,S1.TXT\r\n12-19-2026,12-31-2099,B.TXT,S2.TXT\r\n"
     "12-12-2026,12-31-2099,GONE.TXT,S3.TXT\r\n",
     kQuietWeek,
     {{"screens/A.TXT", "a"}, {"screens/B.TXT", "b"}},
     1,
     {"S1.TXT is not judged: its last command, record 1's copy of 12-10-2026, comes before the "
      "first account of PELLIX.LOG (12-18-2026)",
      "S3.TXT is not judged: its last command, record 3's copy of 12-12-2026",
      "S2.TXT: missing, although record 2 copied B.TXT into it on 12-19-2026"},
     {"copy screens\\B.TXT live\\S2.TXT"}},
    {"without an account in the log no screen is judged",
     "12-20-2026,12-31-2099,A.TXT,S1.TXT\r\n",
     "",
     {{"screens/A.TXT", "a"}},
     1,
     {"No run has kept an account in PELLIX.LOG yet.",
      "no screen of the live directory is judged: PELLIX.LOG holds no account, so no command is "
      "known to have run"},
     {}},
    {"a screen that is not the bytes of its source",
     "12-20-2026,12-31-2099,WELCOME.TXT,SCREEN1.TXT\r\n",
     kQuietWeek,
     {{"screens/WELCOME.TXT", "new"}, {"live/SCREEN1.TXT", "old"}},
     1,
     {"SCREEN1.TXT: not the same bytes as WELCOME.TXT, which record 1 copied into it on "
      "12-20-2026"},
     {"copy screens\\WELCOME.TXT live\\SCREEN1.TXT"}},
    {"a copied screen that is missing",
     "12-20-2026,12-31-2099,WELCOME.TXT,SCREEN1.TXT\r\n",
     kQuietWeek,
     {{"screens/WELCOME.TXT", "new"}},
     1,
     {"SCREEN1.TXT: missing, although record 1 copied WELCOME.TXT into it on 12-20-2026"},
     {"copy screens\\WELCOME.TXT live\\SCREEN1.TXT"}},
    {"names that differ in case are one destination, the later copy decides",
     "12-19-2026,12-31-2099,A.TXT,SCREEN1.TXT\r\n12-20-2026,12-31-2099,b.txt,screen1.txt\r\n",
     kQuietWeek,
     {{"screens/A.TXT", "a"}, {"screens/B.TXT", "b"}, {"live/Screen1.txt", "b"}},
     0,
     {"Everything is as the schedule says."},
     {}},
    {"names that differ in case, the screen of the earlier copy",
     "12-19-2026,12-31-2099,A.TXT,SCREEN1.TXT\r\n12-20-2026,12-31-2099,b.txt,screen1.txt\r\n",
     kQuietWeek,
     {{"screens/A.TXT", "a"}, {"screens/B.TXT", "b"}, {"live/Screen1.txt", "a"}},
     1,
     {"SCREEN1.TXT: not the same bytes as b.txt, which record 2 copied into it"},
     {"copy screens\\b.txt live\\screen1.txt"}},
    {"a copy due today waits for today's run",
     "12-23-2026,12-31-2099,A.TXT,SCREEN1.TXT\r\n",
     kQuietWeek,
     {{"screens/A.TXT", "a"}},
     0,
     {"due at today's run: record 1: copy screens\\A.TXT live\\SCREEN1.TXT"},
     {}},
    {"once the log holds today's account, today's copy counts",
     "12-23-2026,12-31-2099,A.TXT,SCREEN1.TXT\r\n",
     kQuietWeek + account("12-23-2026", {"copy screens\\A.TXT live\\SCREEN1.TXT"}),
     {{"screens/A.TXT", "a"}},
     1,
     {"Last run: 12-23-2026, 1 record with commands:"},
     {"copy screens\\A.TXT live\\SCREEN1.TXT"}},
    // Missed days run up to yesterday: before today's run, today's copy is due, not
    // missed; yesterday's, with no account of yesterday, is missed.
    {"before today's run, yesterday is a missed day and today is not",
     "12-22-2026,12-31-2099,B.TXT,S2.TXT\r\n12-23-2026,12-31-2099,A.TXT,S1.TXT\r\n",
     account("12-20-2026") + account("12-21-2026"),
     {{"screens/A.TXT", "a"}, {"screens/B.TXT", "b"}, {"live/S2.TXT", "b"}},
     1,
     {"Missed days, with no account in PELLIX.LOG and commands that never ran: 12-22-2026, in "
      "place now: record 1: copy screens\\B.TXT live\\S2.TXT Live directory",
      "due at today's run: record 2: copy screens\\A.TXT live\\S1.TXT"},
     {},
     Report::none,
     true,
     {"\"today_run\":\"to_come\"",
      "\"missed_days\":[{\"date\":\"2026-12-22\",\"in_place\":true,\"commands\":[{\"record\":1,"
      "\"kind\":\"copy\",\"command_line\":\"copy screens\\\\B.TXT live\\\\S2.TXT\"}]}],"}},
    {"after today's run, yesterday is still a missed day",
     "12-22-2026,12-31-2099,B.TXT,S2.TXT\r\n12-23-2026,12-31-2099,A.TXT,S1.TXT\r\n",
     account("12-20-2026") + account("12-21-2026") +
         account("12-23-2026", {"copy screens\\A.TXT live\\S1.TXT"}),
     {{"screens/A.TXT", "a"}, {"screens/B.TXT", "b"}, {"live/S1.TXT", "a"}, {"live/S2.TXT", "b"}},
     0,
     {"Missed days, with no account in PELLIX.LOG and commands that never ran: 12-22-2026, in "
      "place now: record 1: copy screens\\B.TXT live\\S2.TXT Live directory",
      "Everything is as the schedule says."},
     {},
     Report::none,
     true,
     {"\"today_run\":\"done\"",
      "\"missed_days\":[{\"date\":\"2026-12-22\",\"in_place\":true,\"commands\":[{\"record\":1,"
      "\"kind\":\"copy\",\"command_line\":\"copy screens\\\\B.TXT live\\\\S2.TXT\"}]}],"}},
    {"with the log off, today's commands may have run or not",
     "12-23-2026,12-31-2099,A.TXT,S1.TXT\r\n12-22-2026,12-31-2099,B.TXT,S2.TXT\r\n"
     "12-23-2026,12-31-2099,C.TXT,S3.TXT\r\n",
     "",
     {{"screens/A.TXT", "a"}, {"screens/B.TXT", "b"}, {"screens/C.TXT", "c"}, {"live/S3.TXT", "c"}},
     1,
     {"Last run: not known, for the log switch is off.",
      "S2.TXT: missing, although record 2 copied B.TXT into it on 12-22-2026"},
     {"copy screens\\B.TXT live\\S2.TXT"},
     Report::none,
     false},
    {"a day's run ends at a command line it refuses",
     "12-20-2026,12-31-2099," + kLongName + ",S1.TXT\r\n12-20-2026,12-31-2099,A.TXT,S2.TXT\r\n",
     kQuietWeek,
     {{"screens/A.TXT", "a"}},
     0,
     {"record 1: the run of 12-20-2026 ends at its copy command line, which is 139 characters "
      "long, with error 5 (Illegal function call); the day's later commands never run"},
     {}},
    {"a name outside its directory is refused, never put right",
     "12-18-2026,12-21-2026,A.TXT,..\\post.dat\r\n12-19-2026,12-31-2099,..\\pellix.CFG,S1.TXT\r\n",
     kQuietWeek,
     {{"screens/A.TXT", "a"}},
     0,
     {"record 1: the run of 12-18-2026 ends at its copy command line, which holds the "
      "destination name ..\\post.dat, outside the live directory, with error 5",
      "record 1: the run of 12-21-2026 ends at its delete command line",
      "record 2: the run of 12-19-2026 ends at its copy command line, which holds the source "
      "name ..\\pellix.CFG, outside the source directory"},
     {}},
    {"a copy and a delete on one day leave nothing",
     "12-20-2026,12-20-2026,A.TXT,S1.TXT\r\n",
     kQuietWeek,
     {{"screens/A.TXT", "a"}, {"live/S1.TXT", "a"}},
     1,
     {"S1.TXT: still there, although record 1 deleted it on 12-20-2026"},
     {"del live\\S1.TXT"},
     Report::none,
     true,
     {},
     {"S1.TXT     .  .  .  . *.  .  ~  .  .  .  .  .  .  .  .  .  .  .  .  .  .  .  .",
      "+ copy  - delete  * copy and delete  . no screen  > today  ~ stale screen"}},
    {"the daily run has stopped",
     "12-18-2026,12-31-2099,A.TXT,S1.TXT\r\n",
     account("12-18-2026", {"copy screens\\A.TXT live\\S1.TXT"}) + account("12-19-2026"),
     {{"screens/A.TXT", "a"}, {"live/S1.TXT", "a"}},
     1,
     {"Last run: 12-19-2026, no changes.",
      "The daily run has stopped: no account for today or yesterday.",
      "Live directory live: as the schedule says."},
     {}},
    {"the error report written after the log: the last run failed",
     "",
     kQuietWeek,
     {{"pellix.err", "12-22-2026     53 \r\nFile Not Found.\r\n"}},
     1,
     {"It failed: pellix.err, written after the log, holds error 53 (File not found) of "
      "12-22-2026."},
     {},
     Report::after_log},
    {"an error report written in the same tick as the log: the last run failed",
     "",
     kQuietWeek,
     {{"pellix.err", "12-22-2026     53 \r\nFile Not Found.\r\n"}},
     1,
     {"It failed: pellix.err, written after the log, holds error 53 (File not found) of "
      "12-22-2026."},
     {},
     Report::with_log,
     true,
     {"\"last_run_failed\":true,"}},
    {"an error report older than the log is of a run before the last",
     "",
     kQuietWeek,
     {{"pellix.err", "12-20-2026     53 \r\nFile Not Found.\r\n"}},
     0,
     {"Everything is as the schedule says."},
     {},
     Report::before_log},
};

// Keeps one temporary tree for the whole test. A test that walks several cases calls prepare
// between them, since the constructor runs only once per test and the files of one case would
// otherwise be judged in the next.
class StatusTest : public EditorTest {
 protected:
  StatusTest() {
    make_directories();
    // With today fixed at 12-23-2026, kQuietWeek ends exactly yesterday, so a row that uses it has
    // a daily run that goes on and no missed day since the log's first account.
    set_today(kToday);
  }

  // The case's directory, and nothing of the one before.
  void prepare(const Case& c) {
    namespace fs = std::filesystem;
    // Empties the root but leaves it standing, because the relative paths further down are
    // resolved in it. A leftover pellix.err or live screen would change the next case's verdict.
    for (const auto& entry : fs::directory_iterator(tree().root())) fs::remove_all(entry.path());
    // The loop above has just removed the live and source directories along with everything else.
    make_directories();
    write("pellix.CFG", c.log_on ? "live\r\nscreens\r\nON\r\n" : "live\r\nscreens\r\nOFF\r\n");
    write("post.dat", c.schedule);
    // An empty log means no PELLIX.LOG at all, not a file without accounts.
    if (!c.log.empty()) write("PELLIX.LOG", c.log);
    for (const auto& [name, content] : c.files) write(name, content);
    if (c.report != Report::none) {
      namespace fs = std::filesystem;
      // Both files were written moments ago, so their own times could be equal or not depending on
      // the file system's clock. The report's time is therefore set from the log's, and the
      // relation between the two is exact.
      const auto log_time = fs::last_write_time("PELLIX.LOG");
      // A step of 0 gives equal times, which the with_log row expects to count as a failure of the
      // last run, just like a report one second younger. A report one second older has to be
      // ignored.
      const auto step = std::chrono::seconds(c.report == Report::after_log  ? 1
                                             : c.report == Report::with_log ? 0
                                                                            : -1);
      // Nothing may write either file after this, or the relation is lost.
      fs::last_write_time("pellix.err", log_time + step);
    }
  }
};

// The text with every run of spaces and line ends as one space, so that a wrapped
// line reads as one.
std::string words(const std::string& text) {
  // "a:\n    record 1" becomes "a: record 1". Blanks at the start vanish, since the result is
  // still empty there, while blanks at the end leave one space. Tabs and carriage returns aren't
  // blanks here and are kept.
  std::string result;
  for (const char c : text) {
    const bool blank = c == ' ' || c == '\n';
    if (!blank) {
      result += c;
    } else if (!result.empty() && result.back() != ' ') {
      // Reached only for the first blank after a word; the further ones find a space already at
      // the end.
      result += ' ';
    }
  }
  return result;
}

// An empty text gives no lines at all, so the output of a --commands run that prints nothing
// equals a row's empty list. Empty lines in between are kept, and a last line counts with or
// without its line feed.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

const Case& case_named(std::string_view name) {
  for (const Case& c : kCases) {
    if (c.name == name) return c;
  }
  // A name that no row has ends the calling test with an exception, so a row renamed in the table
  // can't leave a test checking the wrong directory.
  throw std::invalid_argument(std::string(name));
}

TEST_F(StatusTest, JudgesTheLiveDirectoryAgainstTheRunsSoFar) {
  // Every case's JSON, one object a line, checked against the schemas at the end.
  std::string status_json;
  // Like status_json it grows by one line per case, in table order, so line n of either text
  // belongs to names[n - 1].
  std::string timeline_json;
  std::vector<std::string> names;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // The runs that follow share this one directory with no prepare in between, so the different
    // forms have to agree on the same state.
    prepare(c);

    const EditRun text = edit({"status"});
    EXPECT_EQ(text.status, c.status) << text.out;
    EXPECT_EQ(text.err, "");
    // The raw text is wrapped to a width, so a sentence of a row could be broken anywhere between
    // its words.
    const std::string said = words(text.out);
    for (const std::string& expected : c.says) {
      EXPECT_NE(said.find(words(expected)), std::string::npos) << expected << "\nin:\n" << text.out;
    }
    const EditRun commands = edit({"status", "--commands"});
    // Compared whole, unlike the text: an extra repair line is as wrong as a missing one, since
    // these lines are meant to be run.
    EXPECT_EQ(lines_of(commands.out), c.commands);
    // Printing the repairs is a success of its own: the status is 0 even where plain status ends
    // with 1 for the same directory.
    EXPECT_EQ(commands.status, 0);

    // With a last run that did not fail, a daily run that goes on and every screen
    // due to be live there, status exits 0 exactly when --commands prints nothing.
    const bool run_ok = text.out.find("It failed") == std::string::npos &&
                        text.out.find("has stopped") == std::string::npos &&
                        text.out.find("No run has kept") == std::string::npos &&
                        text.out.find("live: record") == std::string::npos;
    // The phrases left out above mark trouble that no command line can mend. A copy whose source
    // screen is missing, for example, makes status exit 1 while --commands prints nothing. "live:
    // record" catches both "not live: record 1's copy" and "will not go live: record 1's copy".
    if (run_ok) {
      EXPECT_EQ(text.status == 0, commands.out.empty()) << text.out;
    }

    const EditRun json = edit({"status", "--json"});
    EXPECT_EQ(json.status, c.status);
    for (const std::string& expected : c.json_says) {
      // Searched for without words, for the object stands on one line and its spacing is part of
      // what is checked.
      EXPECT_NE(json.out.find(expected), std::string::npos) << expected << "\nin:\n" << json.out;
    }
    status_json += json.out;

    const EditRun metrics = edit({"status", "--metrics"});
    // Metrics report trouble in their samples and not in the exit status, so this is 0 for rows
    // whose status is 1 too.
    EXPECT_EQ(metrics.status, 0);
    EXPECT_EQ(promtool_problems(metrics.out), "") << metrics.out;

    const EditRun timeline = edit({"timeline"});
    // The timeline draws a schedule and judges nothing by its exit status, so rows that need
    // attention also end with 0 here.
    EXPECT_EQ(timeline.status, 0) << timeline.err;
    const std::vector<std::string> drawn = lines_of(timeline.out);
    // Whole lines, leading spaces included, because the column is the meaning. In the first row
    // SCREEN2.TXT has "+A" under 18, where the copy falls, "-." under 21, where the delete falls,
    // and "~" under 22, the day of the last run, whose live directory still holds the screen. The
    // "!!" line marks 21 as the missed day.
    for (const std::string& line : c.timeline_says) {
      EXPECT_NE(std::find(drawn.begin(), drawn.end(), line), drawn.end())
          << line << "\nin:\n" << timeline.out;
    }
    timeline_json += edit({"timeline", "--json"}).out;
    names.push_back(c.name);
  }
  std::string listed;
  // Numbered from 1, as lines are counted, so that a schema problem reported for a line can be
  // traced back to its case.
  for (size_t i = 0; i < names.size(); ++i) listed += std::to_string(i + 1) + ": " + names[i] + "\n";
  EXPECT_EQ(schema_problems("pellix-edit-status", status_json), "") << listed;
  EXPECT_EQ(schema_problems("pellix-edit-timeline", timeline_json), "") << listed;
}

// The metrics of a case give what status counts, each sample labelled with the
// directory; what the log switch off keeps from being known has no sample.
TEST_F(StatusTest, MetricsSayWhatStatusFinds) {
  // The log has no account of 12-21-2026, the day record 1 should have deleted SCREEN2.TXT. That
  // is one missed run that needs attention and one screen out of place. The screen's source is
  // there, so none counts as not live.
  prepare(case_named("a missed day over a delete date leaves a stale screen"));
  const std::string metrics = edit({"status", "--metrics"}).out;
  // Left without its closing brace, so that a sample can either close it or add a state label
  // first.
  const std::string label = "{directory=\"" + tree().root() + "\"";
  for (const std::string& sample :
       {"pellix_last_run_exit_status" + label + "} 0", "pellix_screens_out_of_place" + label + "} 1",
        "pellix_screens_not_live" + label + "} 0", "pellix_records" + label + "} 1",
        "pellix_missed_runs" + label + ",state=\"needs_attention\"} 1",
        "pellix_missed_runs" + label + ",state=\"in_place\"} 0", "pellix_problems" + label + "} 0"}) {
    // The line feeds on both sides make it a whole line: a value of 1 can't be found in 10, nor a
    // name at the end of a longer one.
    EXPECT_NE(metrics.find("\n" + sample + "\n"), std::string::npos) << sample << "\nin:\n" << metrics;
  }
  // The last run's time is when the log was written; there is no next change.
  namespace fs = std::filesystem;
  // The clock of file times may count from another epoch than the system clock, so the time is
  // converted before its seconds are compared with the Unix timestamp in the sample.
  const auto written = std::chrono::duration_cast<std::chrono::seconds>(
      std::chrono::file_clock::to_sys(fs::last_write_time("PELLIX.LOG")).time_since_epoch());
  EXPECT_NE(metrics.find("pellix_last_run_timestamp_seconds" + label + "} " +
                         std::to_string(written.count()) + "\n"),
            std::string::npos)
      << metrics;
  // The only record ended on 12-21-2026, before today, so no change lies ahead. The metric is
  // absent then, rather than given as 0.
  EXPECT_EQ(metrics.find("pellix_next_change_timestamp_seconds"), std::string::npos);

  // A failed last run gives its code; with the log off, nothing of the last run.
  prepare(case_named("the error report written after the log: the last run failed"));
  // 53 is the error number that the row's pellix.err holds. Its report is younger than the log, so
  // it belongs to the last run.
  EXPECT_NE(edit({"status", "--metrics"}).out.find("pellix_last_run_exit_status" + label + "} 53\n"),
            std::string::npos);
  prepare(case_named("with the log off, today's commands may have run or not"));
  const std::string off = edit({"status", "--metrics"}).out;
  // The prefix covers both the exit status and the timestamp of the last run.
  EXPECT_EQ(off.find("pellix_last_run"), std::string::npos) << off;
  EXPECT_EQ(off.find("pellix_missed_runs"), std::string::npos) << off;
  // The schedule alone still judges past days. S2.TXT, due yesterday, is missing and counts as the
  // one. S1.TXT is missing too, but its copy is due today and may not have run yet.
  EXPECT_NE(off.find("pellix_screens_out_of_place" + label + "} 1\n"), std::string::npos) << off;

  // A directory's name is bytes; a label value is UTF-8 with \ " and line feed escaped.
  EXPECT_EQ(editor::label_value("/srv/a\"b\\c\nd\xE9\xC3\xA9\xED\xA0\x80"),
            "/srv/a\\\"b\\\\c\\nd\xEF\xBF\xBD\xC3\xA9\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD");
}

TEST_F(StatusTest, WithoutTheSettingsThereIsNothingToJudge) {
  // No prepare here: without pellix.CFG status can't know the live and source directories.
  const EditRun text = edit({"status"});
  EXPECT_EQ(text.status, 1);
  EXPECT_NE(text.out.find("Problems that end every run:\n"
                          "  pellix.CFG: not found; a run ends with error 53 (File not found)\n"),
            std::string::npos)
      << text.out;
  const EditRun commands = edit({"status", "--commands"});
  // Unlike an empty list of repairs, which ends with 0, this is a failure. The reason goes to
  // standard error, so a caller that runs the printed lines gets none.
  EXPECT_EQ(commands.status, 1);
  EXPECT_EQ(commands.out, "");
  EXPECT_EQ(commands.err,
            "pellix-edit: pellix.CFG: not found; a run ends with error 53 (File not found)\n");
}

// Files that a run reads to their end and past it: the fields stop short of the
// three settings or of a whole record, and every run ends with error 62.
TEST_F(StatusTest, FieldsThatStopShortEndEveryRun) {
  const struct {
    const char* name;
    std::string settings;
    std::string schedule;
    std::string problem;
  } cases[] = {
      {"two of the settings", "live\r\nscreens\r\n", "",
       "pellix.CFG: holds 2 of the three settings (live directory, source directory, log "
       "switch); a run ends with error 62 (Input past end of file) before it reads the "
       "schedule"},
      {"half a record", kGoodSettings,
       "12-20-2026,12-31-2099,A.TXT,S1.TXT\r\n12-21-2026,12-31-2099\r\n",
       "post.dat line 2: the schedule holds 6 fields, not a multiple of four: the last 2, "
       "from here, make no whole record; a run ends with error 62 (Input past end of file) "
       "there"},
      {"an empty line after the last record", kGoodSettings,
       "12-20-2026,12-31-2099,A.TXT,S1.TXT\r\n\r\n",
       "post.dat line 2: is empty after the last record; a run ends with error 62 (Input "
       "past end of file) there"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case overwrites the same three files, so prepare isn't needed between them.
    write("pellix.CFG", c.settings);
    write("post.dat", c.schedule);
    // The log ends with yesterday's account, so neither a missing log nor a stopped daily run adds
    // a finding of its own.
    write("PELLIX.LOG", kQuietWeek);
    const EditRun text = edit({"status"});
    EXPECT_EQ(text.status, 1);
    // The problem has to follow the heading directly, so it must be the first one listed.
    EXPECT_NE(words(text.out).find(words("Problems that end every run: " + c.problem)),
              std::string::npos)
        << text.out;
    // A schedule that every run stumbles over must not be called in order, even where no screen is
    // out of place.
    EXPECT_EQ(text.out.find("Everything is as the schedule says."), std::string::npos);
    const EditRun timeline = edit({"timeline"});
    const bool settings_short = c.settings != kGoodSettings;
    // Without all three settings there is nothing to draw from, and the timeline fails. A schedule
    // that stops short still has whole records to draw, so there the same problem is only a
    // warning and the status stays 0.
    EXPECT_EQ(timeline.status, settings_short ? 1 : 0);
    EXPECT_EQ(timeline.err, std::string("pellix-edit: ") + (settings_short ? "" : "warning: ") +
                                c.problem + "\n");
  }
}

// One object, its members in their order: a date beside the file's own text, a
// command in one shape wherever it stands, every problem and piece of information
// with its kind.
TEST_F(StatusTest, JsonHoldsWhatTheTextSays) {
  // The row with one missed day and one stale screen, so that missed_days, drift and commands each
  // hold an element to check.
  prepare(kCases[0]);
  const EditRun run = edit({"status", "--json"});
  EXPECT_EQ(run.status, 1);
  // Used three times below: under the missed day, as the repair of the stale screen and in the
  // list of commands. One string for all three holds them to the same shape.
  const std::string del =
      "{\"record\":1,\"kind\":\"delete\",\"command_line\":\"del live\\\\SCREEN2.TXT\"}";
  // Compared whole, so a member added, dropped or moved in the output has to be changed here too.
  // The log's last account is of 12-22-2026, hence "to_come" for today's run and false for a
  // stopped daily run. The root is pasted in as it is, which requires a path without characters
  // that JSON escapes.
  const std::string expected =
      "{\"format_version\":1,\"directory\":\"" + tree().root() +
      "\",\"today\":\"2026-12-23\",\"log_kept\":true,\"today_run\":\"to_come\","
      "\"last_run\":{\"date\":\"2026-12-22\",\"date_text\":\"12-22-2026\",\"commands\":[],"
      "\"no_changes\":true},\"last_run_failed\":false,\"daily_run_stopped\":false,"
      "\"error_report\":null,\"missed_days\":[{\"date\":\"2026-12-21\",\"in_place\":false,"
      "\"commands\":[" + del + "]}],\"drift\":[{\"destination\":\"SCREEN2.TXT\","
      "\"state\":\"still_there\",\"record\":1,\"date\":\"2026-12-21\",\"date_text\":\"12-21-2026\","
      "\"source\":null,\"text\":\"still there, although record 1 deleted it on 12-21-2026\","
      "\"repair\":" + del + "}],\"not_live\":[],\"commands\":[" + del + "],\"problems\":[],"
      "\"information\":[],\"next_change\":null,\"attention\":1,\"exit_status\":1}\n";
  EXPECT_EQ(run.out, expected);
  // What the log switch off keeps from being known is null.
  prepare(case_named("with the log off, today's commands may have run or not"));
  // missed_days is null here, while a log that is kept and shows no missed day would give a list.
  // A reader can tell "not known" from "none".
  EXPECT_NE(edit({"status", "--json"})
                .out.find("\"last_run\":null,\"last_run_failed\":null,\"daily_run_stopped\":null,"
                          "\"error_report\":null,\"missed_days\":null,"),
            std::string::npos);
  // A problem that ends every run, with its file, line and kind.
  write("post.dat", "12-20-2026,12-31-2099\r\n");
  // Two fields make no whole record, so the problem has a line to point at but no record number
  // and no command. Only the schedule was replaced; the settings with the log off are still those
  // of the case before.
  EXPECT_NE(edit({"status", "--json"})
                .out.find("\"problems\":[{\"kind\":\"field_count\",\"information\":false,"
                          "\"file\":\"post.dat\",\"line\":1,\"record\":null,\"command\":null,"),
            std::string::npos);
}

}  // namespace
}  // namespace pellix::testing
