// pellix-edit check: every finding, where it is reported, and nothing else; and
// the exit status that goes with it.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <sstream>

#include "host/posix/posix_clock.h"
#include "schedule/date_text.h"
#include "tests/support/editor_fixture.h"

namespace pellix::testing {
namespace {

// Copied long ago and live until the end of 2099: nothing about its dates or its
// source screen is a finding.
constexpr const char* kRecord = "01-05-2025,12-31-2099,A.TXT,B.TXT\r\n";
// It shares no screen name with kRecord, so the two together are neither the same record twice nor
// two records that keep one destination live at the same time. A case can put both in one schedule
// and still expect no findings.
constexpr const char* kOtherRecord = "01-05-2025,12-31-2099,C.TXT,D.TXT\r\n";

// "post.dat line 3: ..." as "post.dat 3", "pellix.CFG: ..." as "pellix.CFG 0".
std::vector<std::string> places(const std::string& output) {
  std::vector<std::string> found;
  std::istringstream lines(output);
  for (std::string line; std::getline(lines, line);) {
    // The closing line of a clean report is no finding. Skipping it turns a clean report into an
    // empty vector, which is what a case with {} compares against.
    if (line == "No findings.") continue;
    const size_t colon = line.find(": ");
    std::string place = line.substr(0, colon);
    const size_t at = place.find(" line ");
    found.push_back(at == std::string::npos ? place + " 0"
                                            : place.substr(0, at) + " " + place.substr(at + 6));
  }
  return found;
}

// One run of check over a pair of files. In both settings and schedule, "-" means that the file is
// not there at all, while "" means that it is there and empty. The two differ: an empty schedule
// is clean, and a schedule that is not there is a finding.
struct Case {
  const char* name;
  std::string settings;
  std::string schedule;
  std::vector<std::string> places;  // of the findings, in the order given
  // The default matches whatever line it is looked for in, so a case that leaves it out is judged
  // by its places and status alone.
  const char* text = "";            // in the first finding's line
};

class CheckTest : public EditorTest {
 protected:
  // Writes the two files of the case, runs check and compares places, exit status, standard error
  // and the wording of the first finding. It takes the status from the places, 1 as soon as there
  // is one, so it does not suit findings that are mere information; FindingsOfWhatTheRecordsWillDo
  // has a loop of its own for those.
  void run_case(const Case& c) {
    SCOPED_TRACE(c.name);
    // Both files go first, because the cases of a test share one directory: without this, a "-"
    // case would find the file that the case before it wrote. Removing a file that is not there is
    // no error here, so the first case needs no exception.
    std::filesystem::remove("pellix.CFG");
    std::filesystem::remove("post.dat");
    if (c.settings != "-") write("pellix.CFG", c.settings);
    if (c.schedule != "-") write("post.dat", c.schedule);
    const EditRun run = edit({"check"});
    EXPECT_EQ(places(run.out), c.places) << run.out;
    EXPECT_EQ(run.status, c.places.empty() ? 0 : 1);
    EXPECT_EQ(run.err, "");
    if (c.places.empty()) {
      // The whole output is compared, since places() gives an empty vector for no output at all
      // just as it does for the clean line.
      EXPECT_EQ(run.out, "No findings.\n");
    } else {
      // The search stops at the first line end, so the text has to stand in the first finding. The
      // same words in a later finding would not satisfy the case.
      EXPECT_NE(run.out.substr(0, run.out.find('\n')).find(c.text), std::string::npos) << run.out;
    }
  }
};

// The settings are good in this table, so what is found comes from the schedule. The directories
// have to exist first: one that the settings name but the host does not have is a finding in
// pellix.CFG, which would turn up in every case here.
TEST_F(CheckTest, FindingsOfTheSchedule) {
  make_directories();
  // Long enough to be cut on either side of the limit. With 24 characters around the name, 101
  // letters make a command line of 125, which is refused, and 100 letters make one of 124, which
  // passes.
  const std::string long_name(110, 'N');
  const Case cases[] = {
      {"a clean schedule", kGoodSettings, std::string(kRecord) + kOtherRecord, {}},
      {"an empty schedule", kGoodSettings, "", {}},
      {"two records on one line",
       kGoodSettings,
       "01-05-2025,12-31-2099,A.TXT,B.TXT,01-05-2025,12-31-2099,C.TXT,D.TXT\r\n",
       {}},
      {"one record over four lines",
       kGoodSettings,
       "01-05-2025\r\n12-31-2099\r\nA.TXT\r\nB.TXT\r\n",
       {}},
      {"no line end after the last field", kGoodSettings, "01-05-2025,12-31-2099,A.TXT,B.TXT", {}},
      {"an end-of-file mark after the data", kGoodSettings, std::string(kRecord) + "\x1a", {}},
      {"no schedule", kGoodSettings, "-", {"post.dat 0"}, "error 53 (File not found)"},
      {"line feeds alone",
       kGoodSettings,
       "01-05-2025,12-31-2099,A.TXT,B.TXT\n01-05-2025,12-31-2099,A.TXT,B.TXT\n",
       // The run joins B.TXT to the next copy date and reads seven fields.
       {"post.dat 1", "post.dat 2", "post.dat 2"},
       "a line feed alone"},
      {"a line feed inside quotes, kept in the name",
       kGoodSettings,
       "01-05-2025,12-31-2099,\"A\nB.TXT\",B.TXT\r\n",
       {"post.dat 1", "post.dat 1"},
       "ends with a line feed alone inside a quoted field, which a run keeps in the field's "
       "value: the echo and any command line made from it hold the line feed (--fix-line-ends "
       "leaves it)"},
      {"a line feed after a tab and a quote, which open no quoted field",
       kGoodSettings,
       "01-05-2025,12-31-2099,\t\"A\nB.TXT\",B.TXT\r\n",
       {"post.dat 1"},
       "a line feed alone, so a run joins it"},
      {"a line feed after a quote inside an unquoted field",
       kGoodSettings,
       "01-05-2025,12-31-2099,A\"B\nC.TXT,B.TXT\r\n",
       {"post.dat 1", "post.dat 1"},
       "a line feed alone, so a run joins it"},
      {"a line with three fields",
       kGoodSettings,
       std::string(kRecord) + "01-05-2025,12-31-2099,A\r\n",
       {"post.dat 2"},
       "holds 7 fields, not a multiple of four"},
      {"a record spread unevenly",
       kGoodSettings,
       "01-05-2025,12-31-2099,A.TXT\r\nB.TXT,01-05-2025,12-31-2099,C.TXT,D.TXT\r\n",
       {"post.dat 1"},
       "record 1 (lines 1 to 2) is spread unevenly"},
      {"an empty line at the end",
       kGoodSettings,
       std::string(kRecord) + "\r\n",
       {"post.dat 2"},
       "is empty after the last record; a run ends with error 62"},
      {"only spaces after the last record",
       kGoodSettings,
       std::string(kRecord) + "   ",
       {"post.dat 2"},
       "is empty after the last record"},
      {"an empty line inside",
       kGoodSettings,
       std::string(kRecord) + "\r\n" + kRecord,
       // The empty field starts record 2, which runs into line 3 beside the leftover field.
       {"post.dat 2", "post.dat 2", "post.dat 2", "post.dat 3"},
       "is empty; a run reads it"},
      {"a copy date without leading zeros",
       kGoodSettings,
       "1-5-2025,01-12-2025,A.TXT,B.TXT\r\n",
       {"post.dat 1"},
       "the copy date 1-5-2025 is not a date MM-DD-YYYY"},
      {"a delete date that is not a real date",
       kGoodSettings,
       "01-05-2025,02-29-2025,A.TXT,B.TXT\r\n",
       {"post.dat 1"},
       "is not a real date"},
      {"a year the clock never gives",
       kGoodSettings,
       "01-05-1979,01-12-2025,A.TXT,B.TXT\r\n",
       {"post.dat 1"},
       "outside the years 1980 to 2099"},
      {"spaces kept inside quotes",
       kGoodSettings,
       "\" 01-05-2025\",01-12-2025,A.TXT,B.TXT\r\n",
       {"post.dat 1"},
       "the copy date \" 01-05-2025\""},
      {"a delete date before its copy date",
       kGoodSettings,
       "01-12-2025,01-05-2025,A.TXT,B.TXT\r\n",
       {"post.dat 1"},
       "the delete date 01-05-2025 comes before the copy date 01-12-2025"},
      {"a name with >",
       kGoodSettings,
       "01-05-2025,12-31-2099,A.TXT,X>EVIL.TXT\r\n",
       {"post.dat 1"},
       "destination name X>EVIL.TXT holds '>', which a run refuses"},
      {"a name that climbs out through ..",
       kGoodSettings,
       "01-05-2025,12-31-2099,..\\..\\ETC\\X,LIVE\\..\\..\\VICTIM\r\n",
       {"post.dat 1", "post.dat 1"},
       "the source name ..\\..\\ETC\\X holds a \"..\" component, so it names a file outside its "
       "directory, which a run refuses, ending with error 5 (Illegal function call)"},
      {"a \"..\" component ended by a blank, as the interpreter splits it",
       kGoodSettings,
       "01-05-2025,12-31-2099,A.TXT,\".. \"\r\n",
       {"post.dat 1"},
       "the destination name \".. \" holds a \"..\" component, so it names a file outside its "
       "directory, which a run refuses, ending with error 5 (Illegal function call); it also holds "
       "a space, which splits the command line"},
      {"a name from the root",
       kGoodSettings,
       "01-05-2025,12-31-2099,A.TXT,/ETC/X\r\n",
       {"post.dat 1"},
       "the destination name /ETC/X starts with a separator, from the root"},
      {"a name with a drive",
       kGoodSettings,
       "01-05-2025,12-31-2099,C:A.TXT,B.TXT\r\n",
       {"post.dat 1"},
       "the source name C:A.TXT starts with a drive, so it names a file outside"},
      {"names below their directories",
       kGoodSettings,
       "01-05-2025,12-31-2099,SUB\\A.TXT,SUB\\..B\r\n",
       {}},
      {"a name with a control byte",
       kGoodSettings,
       "01-05-2025,12-31-2099,\"A\x07.TXT\",B.TXT\r\n",
       {"post.dat 1"},
       "holds the byte 07 hex, which a run refuses"},
      {"a name with +",
       kGoodSettings,
       "01-05-2025,12-31-2099,A+B.TXT,B.TXT\r\n",
       {"post.dat 1"},
       "holds '+', which a DOS name cannot hold"},
      {"a name with a wildcard",
       kGoodSettings,
       "01-05-2025,12-31-2099,A.TXT,*.TXT\r\n",
       {"post.dat 1"},
       "holds '*'"},
      {"a name with a space",
       kGoodSettings,
       "01-05-2025,12-31-2099,\"A B.TXT\",B.TXT\r\n",
       {"post.dat 1"},
       "holds a space, which splits the command line"},
      {"an empty name",
       kGoodSettings,
       "01-05-2025,12-31-2099,A.TXT,\r\n",
       {"post.dat 1"},
       "the destination name is empty"},
      {"a copy command line of 125 characters",
       kGoodSettings,
       // "copy screens\" NAME " live\B.TXT": 24 characters and the name.
       "01-05-2025,12-31-2099," + long_name.substr(0, 101) + ",B.TXT\r\n",
       {"post.dat 1"},
       "its copy command line has 125 characters; a run refuses more than 124 and ends with "
       "error 5"},
      {"a copy command line of 124 characters",
       kGoodSettings,
       "01-05-2025,12-31-2099," + long_name.substr(0, 100) + ",B.TXT\r\n",
       {}},
      {"data after an end-of-file mark",
       kGoodSettings,
       std::string(kRecord) + "\x1a" + kRecord,
       {"post.dat 2"},
       "a run never reads the 35 bytes after it"},
      {"a field longer than a text value",
       kGoodSettings,
       "01-05-2025,12-31-2099," + std::string(33000, 'A') + ",B.TXT\r\n",
       {"post.dat 1"},
       "a run ends with error 5 (Illegal function call) reading the field"},
  };
  for (const Case& c : cases) run_case(c);
}

// The mirror of the test above: the schedule is the clean kRecord throughout, so a finding in
// post.dat can only come from what the settings do to its command line.
TEST_F(CheckTest, FindingsOfTheSettings) {
  make_directories();
  // The last case is the one that reaches both files. Its source directory has 118 characters, so
  // "copy ", the directory, "\A.TXT", a space and "live\B.TXT" come to 5 + 118 + 6 + 1 + 10 = 140,
  // over the limit of 124. The directory is reported at its own line, and the command line at the
  // record that needs it.
  const Case cases[] = {
      {"log switch in any case, spaces dropped", "live\r\nscreens\r\n on \r\n", kRecord, {}},
      {"three settings on one line, a fourth ignored", "live,screens,off,more\r\n", kRecord, {}},
      {"a directory with a drive",
       "C:" + tree().dos_root().substr(2) + "\\LIVE\r\nscreens\r\nON\r\n",
       kRecord,
       {}},
      {"no settings", "-", kRecord, {"pellix.CFG 0"}, "not found in this directory"},
      {"two settings",
       "live\r\nscreens\r\n",
       kRecord,
       {"pellix.CFG 0"},
       "holds 2 of the three settings"},
      {"line feeds alone",
       "live\nscreens\nON\n",
       kRecord,
       // Read as one setting, livescreensON, which is no directory here.
       {"pellix.CFG 0", "pellix.CFG 1", "pellix.CFG 1", "pellix.CFG 2", "pellix.CFG 3"},
       "holds 1 of the three settings"},
      {"a log switch that is neither",
       "live\r\nscreens\r\nYES\r\n",
       kRecord,
       {"pellix.CFG 3"},
       "the log switch YES is neither ON nor OFF"},
      {"a log switch with spaces in quotes",
       "live\r\nscreens\r\n\" ON\"\r\n",
       kRecord,
       {"pellix.CFG 3"},
       "the log switch \" ON\""},
      {"an empty source directory",
       "live\r\n\r\nON\r\n",
       kRecord,
       {"pellix.CFG 2"},
       "the source directory is empty"},
      {"a directory with |",
       "li|ve\r\nscreens\r\nON\r\n",
       kRecord,
       {"pellix.CFG 1"},
       "the live directory li|ve holds '|', which a run refuses"},
      {"a directory with a colon inside",
       "live:x\r\nscreens\r\nON\r\n",
       kRecord,
       {"pellix.CFG 1"},
       "holds ':', which a DOS name cannot hold"},
      {"a directory that does not exist",
       "live\r\nnew\r\nON\r\n",
       kRecord,
       {"pellix.CFG 2"},
       "the source directory new does not exist on this host"},
      {"a file where a directory should be",
       "live\r\npellix.CFG\r\nON\r\n",
       kRecord,
       {"pellix.CFG 2"},
       "does not exist on this host"},
      {"a long directory makes a long command line",
       "live\r\nscreens\\" + std::string(110, 'D') + "\r\nON\r\n",
       kRecord,
       {"pellix.CFG 2", "post.dat 1"},
       "does not exist"},
  };
  for (const Case& c : cases) run_case(c);
}

// Today's date text, `days` on.
std::string day(int days) {
  using namespace std::chrono;
  // The host's own clock is read, because check runs against the real date. Fixed dates would pass
  // in time and change what these records mean.
  posix::PosixClock clock;
  const host::Date today = clock.today();
  // The date becomes a count of days before `days` is added, so month and year ends carry over:
  // five days after January 30 is February 4. Adding to the day of the month alone would give
  // dates that do not exist.
  const year_month_day date{sys_days{year{today.year} / today.month / today.day} +
                            std::chrono::days{days}};
  // A chrono month or day converts explicitly to unsigned and not to int, hence the two casts; a
  // year converts to int directly.
  return date_text(host::Date{static_cast<int>(date.year()),
                              static_cast<int>(static_cast<unsigned>(date.month())),
                              static_cast<int>(static_cast<unsigned>(date.day()))});
}

// A record copied `copy` days from today and deleted `del` days from today.
std::string record(int copy, int del, const std::string& source, const std::string& destination) {
  // The fields are written without quotes, so a name given here must hold no comma, line end or
  // outer spaces that are meant to stay. Each call makes one line that ends with CR LF, and calls
  // can be joined with + to make a schedule.
  return day(copy) + "," + day(del) + "," + source + "," + destination + "\r\n";
}

// These findings depend on where today lies among the dates and on how records affect each other,
// so the schedules are built with record() from day offsets.
TEST_F(CheckTest, FindingsOfWhatTheRecordsWillDo) {
  make_directories();
  // The records with a copy still to come take this screen. Without it they would be reported for
  // a missing source and hide the finding that the case is about.
  write("screens/A.TXT", "a screen\r\n");
  write("pellix.CFG", kGoodSettings);
  // The order of lines matters on a shared day. With 0 to 5 listed before 5 to 9, the delete of
  // day 5 comes before the copy and nothing is found. With the same two listed the other way
  // round, the copy comes first and the delete then takes the new screen away, which is reported
  // at the record that copies.
  const struct {
    const char* name;
    std::string schedule;
    std::vector<std::string> places;
    // A std::string and not a literal, since the overlap case builds its text from day().
    std::string text;  // in the first line
    // Kept apart from the places, because dates that have passed give places and still end with
    // status 0.
    int status;
  } cases[] = {
      {"look-alikes",
       // One screen handed over from record 1 to 2 on day 5 (the delete comes
       // first), and again to record 3 after a gap; names that differ only in
       // case, which a run finds alike; a missing source whose copy has passed.
       record(0, 5, "A.TXT", "X.TXT") + record(5, 9, "a.txt", "x.txt") +
           record(10, 20, "A.TXT", "X.TXT") + record(1, 3, "A.TXT", "Y.TXT") +
           record(1, 3, "a.txt", "Z.TXT") + "01-05-2025,12-31-2099,GONE.TXT,W.TXT\r\n",
       {},
       "No findings.",
       0},
      {"a source screen that is not there",
       record(1, 5, "A.TXT", "X.TXT") + record(1, 5, "NEW.TXT", "Y.TXT"),
       {"post.dat 2"},
       "post.dat line 2: record 2: the source screen NEW.TXT is not in the source directory "
       "screens, so its copy on",
       1},
      {"a record twice",
       record(1, 5, "NEW.TXT", "X.TXT") + record(2, 3, "A.TXT", "Y.TXT") +
           record(1, 5, "NEW.TXT", "X.TXT"),
       // Record 3 is not also an overlap, nor a second missing source.
       {"post.dat 1", "post.dat 3"},
       "record 1: the source screen NEW.TXT",
       1},
      {"one destination kept live twice",
       record(0, 10, "A.TXT", "LIVE.TXT") + record(5, 20, "A.TXT", "live.txt"),
       {"post.dat 2"},
       "post.dat line 2: record 2: its copy on " + day(5) +
           " replaces the screen live.txt that record 1 keeps live from " + day(0) + " to " +
           day(10),
       1},
      {"a delete after the copy of the same day",
       record(5, 9, "A.TXT", "X.TXT") + record(0, 5, "A.TXT", "X.TXT"),
       {"post.dat 1"},
       "post.dat line 1: record 1: record 2 deletes the same destination X.TXT on",
       1},
      {"dates that have passed, an overlap among them",
       "01-05-2025,01-20-2025,A.TXT,X.TXT\r\n01-10-2025,01-30-2025,A.TXT,X.TXT\r\n",
       {"post.dat 1", "post.dat 2"},
       "post.dat line 1: information: record 1: its dates 01-05-2025 and 01-20-2025 have "
       "passed; no run acts on it again",
       0},
      {"a name that a run refuses",
       record(1, 5, "A.TXT", "X|Y.TXT"),
       {"post.dat 1"},
       "holds '|', which a run refuses in a command line, ending with error 5 (Illegal function "
       "call)",
       1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    write("post.dat", c.schedule);
    const EditRun run = edit({"check"});
    EXPECT_EQ(places(run.out), c.places) << run.out;
    EXPECT_EQ(run.status, c.status) << run.out;
    EXPECT_NE(run.out.substr(0, run.out.find('\n')).find(c.text), std::string::npos) << run.out;
    // The closing line goes with the status and not with the number of lines. The case with two
    // passed records prints two lines of information, then "No findings.", and ends with 0;
    // places() drops that last line, so both conditions hold together.
    EXPECT_EQ(run.out.ends_with("No findings.\n"), c.status == 0) << run.out;
  }
}

TEST_F(CheckTest, ASettingsFileThatCannotBeOpenedIsAFinding) {
  make_directories();
  // A directory under the settings file's name exists but cannot be read as a file, which leads to
  // the message about opening and not to the one for a file that is not there.
  std::filesystem::create_directory("pellix.CFG");
  // A clean schedule keeps the list at one entry; without post.dat its absence would be a second
  // finding.
  write("post.dat", kRecord);
  const EditRun run = edit({"check"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(places(run.out), std::vector<std::string>{"pellix.CFG 0"});
  EXPECT_NE(run.out.find("cannot be opened; a run ends with error"), std::string::npos) << run.out;
}

}  // namespace
}  // namespace pellix::testing
