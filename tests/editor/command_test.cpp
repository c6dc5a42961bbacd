// The commands that change the files, show, --help and the command line: what
// they write, that a run reads it back as meant, and what they refuse.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "editor/checks/finding.h"
#include "host/posix/posix_clock.h"
#include "schedule/date_text.h"
#include "tests/support/editor_fixture.h"
#include "tests/support/outside_checks.h"

namespace pellix::testing {
namespace {

namespace fs = std::filesystem;
using Record = std::array<std::string, 4>;

// Today in the form the schedule uses, MM-DD-YYYY, from the host's clock as the editor's own runs
// see it. Tests that build both a file and its expected output take it once and use that text for
// both.
std::string today() {
  posix::PosixClock clock;
  return date_text(clock);
}

// The live and source directories are made for each test, since one that is missing brings a
// warning or a finding that the tests would have to allow for. The settings and the schedule are
// left to the test, because several of them start without one.
class CommandTest : public EditorTest {
 protected:
  void SetUp() override { make_directories(); }
};

TEST_F(CommandTest, SetWritesThreeLinesThatARunReadsBack) {
  EXPECT_EQ(edit({"set", "live", "live"}).status, 0);
  // A new file gets the log switched off and an empty source directory, which
  // the warnings name.
  EXPECT_EQ(read("pellix.CFG"), "live\r\n\r\nOFF\r\n");
  // The directories exist, so once the empty source directory is filled in there is nothing left
  // to warn of, and standard error has to be empty.
  const EditRun source = edit({"set", "source", "screens"});
  EXPECT_EQ(source.status, 0);
  EXPECT_EQ(source.out, "pellix.CFG: source directory set to screens\n");
  EXPECT_EQ(source.err, "");
  // The switch is accepted in mixed letters and written in capitals: "On" here and "off" below
  // become ON and OFF in the file.
  EXPECT_EQ(edit({"set", "log", "On"}).status, 0);
  EXPECT_EQ(read("pellix.CFG"), "live\r\nscreens\r\nON\r\n");
  EXPECT_EQ(read_as_run().settings, (std::vector<std::string>{"live", "screens", "ON"}));
  EXPECT_EQ(edit({"set", "log", "off"}).status, 0);
  EXPECT_EQ(read("pellix.CFG"), "live\r\nscreens\r\nOFF\r\n");
}

TEST_F(CommandTest, SetKeepsTheOtherSettingsAsARunReadsThem) {
  // A change to one setting writes the whole file anew from the values a run would read. The
  // blanks around live are outside quotes and go. The one inside " spaced" is part of the value,
  // so that value is quoted again. The fourth field is no setting and is dropped.
  write("pellix.CFG", "  live  ,\" spaced\"\r\non\r\nfourth\r\n");
  EXPECT_EQ(edit({"set", "log", "off"}).status, 0);
  EXPECT_EQ(read("pellix.CFG"), "live\r\n\" spaced\"\r\nOFF\r\n");
  EXPECT_EQ(read_as_run().settings, (std::vector<std::string>{"live", " spaced", "OFF"}));
}

TEST_F(CommandTest, SetWarnsOfADirectoryThatIsNotThere) {
  write("pellix.CFG", kGoodSettings);
  // A directory that is not on this host is a warning and no refusal: the status is 0 and the file
  // is written. A name that a run could not use, as in the next test, is refused instead.
  const EditRun run = edit({"set", "live", "C:\\NO\\SUCH"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err,
            "pellix-edit: warning: pellix.CFG line 1: the live directory C:\\NO\\SUCH does not "
            "exist on this host\n");
  EXPECT_EQ(read("pellix.CFG"), "C:\\NO\\SUCH\r\nscreens\r\nON\r\n");
}

TEST_F(CommandTest, ChangesRefusedLeaveTheFilesAsTheyWere) {
  write("pellix.CFG", kGoodSettings);
  // The record is there for two of the refusals. A new source directory is tried against the
  // records already in the schedule, and "remove 2" needs a count to exceed.
  const std::string schedule = "01-05-2025,01-12-2025,A.TXT,B.TXT\r\n";
  write("post.dat", schedule);
  // One letter over the limit: the 24 characters around the name and these 101 make 125, and a run
  // takes 124.
  const std::string long_name(101, 'N');
  // The 130 of the long source directory is "copy " with 5, the directory with 108, "\A.TXT" with
  // 6, a space, and "live\B.TXT" with 10. Among the dates, 2025-02-30 has an accepted form but no
  // such day, and 1-5-2025 lacks its zeros; both are refused as dates.
  const struct {
    std::vector<std::string> arguments;
    const char* message;
  } cases[] = {
      {{"set", "live", "li>ve"}, "the live directory li>ve holds '>', which a run refuses"},
      {{"set", "live", "my screens"}, "holds a space"},
      {{"set", "source", ""}, "give the source directory"},
      {{"set", "log", "yes"}, "set log takes on or off, not yes"},
      {{"set", "source", "screens\\" + std::string(100, 'D')},
       "record 1 would get a command line of 130 characters; a run refuses more than 124"},
      {{"add", "13-01-2025", "01-12-2025", "A.TXT", "B.TXT"},
       "the copy date 13-01-2025 is not a date"},
      {{"add", "01-05-2025", "2025-02-30", "A.TXT", "B.TXT"}, "the delete date 2025-02-30"},
      {{"add", "1-5-2025", "01-12-2025", "A.TXT", "B.TXT"},
       "not a date: give MM-DD-YYYY or YYYY-MM-DD"},
      {{"add", "01-12-2025", "01-05-2025", "A.TXT", "B.TXT"},
       "the delete date 01-05-2025 comes before the copy date 01-12-2025"},
      {{"add", "01-05-2025", "01-12-2025", "A|B", "B.TXT"}, "the source name A|B holds '|'"},
      {{"add", "01-05-2025", "01-12-2025", "A.TXT", ""}, "the destination name \"\" is empty"},
      {{"add", "01-05-2025", "01-12-2025", "A.TXT", "C:B"},
       "the destination name C:B starts with a drive, so it names a file outside its directory, "
       "which a run refuses"},
      {{"add", "01-05-2025", "01-12-2025", "..\\..\\ETC\\X", "B.TXT"},
       "the source name ..\\..\\ETC\\X holds a \"..\" component"},
      {{"add", "01-05-2025", "01-12-2025", "A.TXT", "\\ETC\\X"}, "starts with a separator"},
      {{"add", "01-05-2025", "01-12-2025", "A.TXT", "AB:C"}, "holds ':', which a DOS name cannot"},
      {{"add", "01-05-2025", "01-12-2025", long_name, "B.TXT"},
       "this record would get a command line of 125 characters"},
      {{"remove", "2"}, "there is no record 2: post.dat holds 1"},
      {{"remove", "0"}, "remove takes a record number as show gives it, not 0"},
      {{"remove", "one"}, "not one"},
  };
  for (const auto& c : cases) {
    // The second argument tells the cases apart only roughly, but it is there in each of them; a
    // case with a single argument would read past the end of the vector here.
    SCOPED_TRACE(c.arguments[1]);
    const EditRun run = edit(c.arguments);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    EXPECT_EQ(read("pellix.CFG"), kGoodSettings);
    EXPECT_EQ(read("post.dat"), schedule);
  }
  // The set holds just the two files written above, so a refused change leaves no temporary or
  // half-written file behind either.
  EXPECT_EQ(tree().files(), (std::set<std::string>{"pellix.CFG", "post.dat"}));
}

TEST_F(CommandTest, BadCommandLinesGoToStandardErrorWithStatus2) {
  // Besides missing and surplus words, these are options given to a command that does not take
  // them, options that exclude each other, and values out of range. For timeline, 12-31-1979 is
  // the day before the first year that dates may have, 0 and 3661 are refused as day counts, and
  // 3660x shows that letters after a number are not ignored. Options with a value come both as
  // --days=N and as --days N.
  const std::vector<std::vector<std::string>> cases = {
      {},
      {"edit"},
      {"show", "extra"},
      {"set", "live"},
      {"set", "colour", "red"},
      {"add", "01-05-2025", "01-12-2025", "A.TXT"},
      {"remove"},
      {"--fix", "check"},
      {"status", "extra"},
      {"set", "log", "on", "--json"},
      {"show", "--commands"},
      {"check", "--metrics"},
      {"status", "--commands", "--json"},
      {"status", "--metrics", "--commands"},
      {"status", "--from", "2026-01-01"},
      {"show", "--days=3"},
      {"timeline", "--from"},
      {"timeline", "--from=2026-02-30"},
      {"timeline", "--from", "12-31-1979"},
      {"timeline", "--days", "0"},
      {"timeline", "--days=3660x"},
      {"timeline", "--days", "3661"},
  };
  for (const auto& arguments : cases) {
    const EditRun run = edit(arguments);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_TRUE(run.err.starts_with("pellix-edit: ")) << run.err;
    EXPECT_NE(run.err.find("Try 'pellix-edit --help' for more information.\n"), std::string::npos);
  }
  // Some of the lines above are changes with one thing wrong, such as "set log on --json". They
  // must fail before anything is written, so neither file may exist now.
  EXPECT_TRUE(tree().files().count("pellix.CFG") == 0 && tree().files().count("post.dat") == 0);
}

TEST_F(CommandTest, HelpNamesEveryCommand) {
  const EditRun run = edit({"--help"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "");
  for (const char* word :
       {"show", "check", "status", "timeline", "set live DIR", "set source DIR", "set log on|off",
        "add COPYDATE DELETEDATE SOURCE DESTINATION", "remove N", "--json", "--commands", "--metrics",
        "--from=DATE", "--days=N", "--fix-line-ends", "Exit status"}) {
    EXPECT_NE(run.out.find(word), std::string::npos) << word;
  }
  // "add" alone has too few operands and would be refused with status 2. With -h after it the full
  // help comes out all the same, so the request for help has to be noticed before the operands are
  // counted.
  EXPECT_EQ(edit({"add", "-h"}).out, run.out);
}

TEST_F(CommandTest, AddWritesRecordsThatARunReadsBackFieldForField) {
  write("pellix.CFG", kGoodSettings);
  // Dates may be given in either form and are stored as MM-DD-YYYY, so 2025-01-05 becomes
  // 01-05-2025. Names keep their letters as typed.
  EXPECT_EQ(edit({"add", "2025-01-05", "01-12-2025", "screen2.txt", "SCREEN.TXT"}).status, 0);
  // February 29 is a real day in 2024, so it passes here, while check reports the same day in
  // 2025.
  const EditRun second = edit({"add", "02-29-2024", "2099-12-31", "SUB\\A.TXT", "B.TXT"});
  EXPECT_EQ(second.status, 0);
  EXPECT_EQ(second.out, "post.dat: record 2 added: 02-29-2024,12-31-2099,SUB\\A.TXT,B.TXT\n");
  EXPECT_EQ(second.err, "");
  EXPECT_EQ(read("post.dat"),
            "01-05-2025,01-12-2025,screen2.txt,SCREEN.TXT\r\n"
            "02-29-2024,12-31-2099,SUB\\A.TXT,B.TXT\r\n");
  const RunReading run = read_as_run();
  EXPECT_EQ(run.failure, 0);
  EXPECT_EQ(run.records,
            (std::vector<Record>{{"01-05-2025", "01-12-2025", "screen2.txt", "SCREEN.TXT"},
                                 {"02-29-2024", "12-31-2099", "SUB\\A.TXT", "B.TXT"}}));
  // Neither source screen exists in the source directory, but both copy dates have passed, so
  // check does not ask for them and ends with 0.
  EXPECT_EQ(edit({"check"}).status, 0);
}

TEST_F(CommandTest, AddKeepsOtherRecordsAsARunReadsThemAndDropsAnEmptyLastLine) {
  // The old record is written anew from its values, so the blanks outside the quotes and the
  // quotes that A.TXT does not need are gone afterwards. The empty line has to go too: a run reads
  // it as a field, and with a record after it the schedule would hold 4 + 1 + 4 = 9 fields,
  // putting the new record one field out of step.
  write("post.dat", "01-05-2025 , 01-12-2025,\"A.TXT\" ,B.TXT\r\n\r\n");
  const EditRun run = edit({"add", "01-06-2025", "01-13-2025", "C.TXT", "D.TXT"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out,
            "post.dat: the empty line at its end is left out\n"
            "post.dat: record 2 added: 01-06-2025,01-13-2025,C.TXT,D.TXT\n");
  EXPECT_EQ(read("post.dat"),
            "01-05-2025,01-12-2025,A.TXT,B.TXT\r\n01-06-2025,01-13-2025,C.TXT,D.TXT\r\n");
}

TEST_F(CommandTest, AddStartsAScheduleThatIsNotThereYet) {
  // There is no settings file either, and standard error stays empty: add needs no pellix.CFG to
  // write a record.
  const EditRun run = edit({"add", "01-05-2025", "01-12-2025", "A.TXT", "B.TXT"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(read("post.dat"), "01-05-2025,01-12-2025,A.TXT,B.TXT\r\n");
}

TEST_F(CommandTest, ChangesRefuseAScheduleWhoseFieldsDoNotMakeRecords) {
  // The first schedule holds three fields. The second holds 3 + 5 = 8, a multiple of four, but its
  // first record is split unevenly over two lines. Counting the fields would let it through, so
  // both are needed to show that the layout is looked at as well.
  for (const std::string& schedule : {std::string("01-05-2025,01-12-2025,A.TXT\r\n"),
                                      std::string("01-05-2025,01-12-2025,A.TXT\r\nB.TXT,"
                                                  "01-05-2025,01-12-2025,A.TXT,B.TXT\r\n")}) {
    write("post.dat", schedule);
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"add", "01-05-2025", "01-12-2025", "C.TXT", "D.TXT"},
          std::vector<std::string>{"remove", "1"}}) {
      const EditRun run = edit(arguments);
      // Status 1 and not 2, since the command line is in order and the file is what stands in the
      // way.
      EXPECT_EQ(run.status, 1);
      EXPECT_EQ(run.err,
                "pellix-edit: post.dat: its fields do not fall into records as meant "
                "(pellix-edit check says where); correct it by hand first\n");
      EXPECT_EQ(read("post.dat"), schedule);
    }
  }
}

TEST_F(CommandTest, DataAfterAnEndOfFileMarkIsKeptOrDroppedOnlyWhenAskedFor) {
  // 35 bytes with its CR LF, so a mark put right after it lies at byte offset 35, the offset in
  // the message below. The 40 hidden bytes are the tail: another record of 35, then a second mark,
  // a line feed and "end". A change to these strings has to be carried into the message.
  const std::string first = "01-05-2025,01-12-2025,A.TXT,B.TXT\r\n";
  const std::string added = "01-06-2025,01-13-2025,C.TXT,D.TXT\r\n";
  // A record after the mark, which no run reads, and bytes that CR LF does not end.
  const std::string tail = "01-07-2025,01-14-2025,E.TXT,F.TXT\r\n\x1a\nend";
  const std::vector<std::string> add = {"add", "01-06-2025", "01-13-2025", "C.TXT", "D.TXT"};
  // Puts an option in front of a copy of the arguments, so `add` itself stays as it is for the
  // next case. The remove case gives its option last, which tests both positions.
  const auto with = [](std::vector<std::string> arguments, const std::string& option) {
    arguments.insert(arguments.begin(), option);
    return arguments;
  };
  // Whether the change is refused depends on what follows the first mark. Nothing, or just blanks
  // and line ends, is kept without an option. Other data needs one of the two, and giving both is
  // an error in the command line, with status 2. Dropping removes the bytes after the mark and
  // leaves the mark. In the strings the mark stays a literal of its own, because a hex escape
  // would take the digits of a date after it as part of its value.
  const struct {
    const char* name;
    std::string schedule;
    std::vector<std::string> arguments;
    int status;
    std::string after;  // post.dat
  } cases[] = {
      {"add refuses", first + "\x1a" + tail, add, 1, first + "\x1a" + tail},
      {"remove refuses", first + "\x1a" + tail, {"remove", "1"}, 1, first + "\x1a" + tail},
      {"add keeps", first + "\x1a" + tail, with(add, "--keep-after-mark"), 0,
       first + added + "\x1a" + tail},
      {"remove keeps",
       first + "\x1a" + tail,
       {"remove", "1", "--keep-after-mark"},
       0,
       "\x1a" + tail},
      {"add drops", first + "\x1a" + tail, with(add, "--drop-after-mark"), 0,
       first + added + "\x1a"},
      {"a mark alone stays", first + "\x1a", add, 0, first + added + "\x1a"},
      {"a mark and blanks stay", first + "\x1a\r\n  ", add, 0, first + added + "\x1a\r\n  "},
      {"both options", first + "\x1a" + tail,
       with(with(add, "--keep-after-mark"), "--drop-after-mark"), 2, first + "\x1a" + tail},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    write("post.dat", c.schedule);
    const EditRun run = edit(c.arguments);
    EXPECT_EQ(run.status, c.status) << run.err;
    EXPECT_EQ(read("post.dat"), c.after);
    // The message belongs to the two refusals for want of an option; the case with both options
    // ends with 2 and a different complaint.
    if (c.status == 1) {
      EXPECT_EQ(run.err,
                "pellix-edit: post.dat: an end-of-file mark (byte 1A hex) at byte offset 35 hides "
                "40 bytes from a run, starting 01-07-2025,01-14-202...; pass "
                "--keep-after-mark to keep them as they are or --drop-after-mark to remove them "
                "(pellix-edit check shows the mark)\n");
    }
  }
  // A run reads the records before the mark, and nothing of what follows it.
  write("pellix.CFG", kGoodSettings);
  write("post.dat", first + "\x1a" + tail);
  ASSERT_EQ(edit(with(add, "--keep-after-mark")).status, 0);
  EXPECT_EQ(read_as_run().records,
            (std::vector<Record>{{"01-05-2025", "01-12-2025", "A.TXT", "B.TXT"},
                                 {"01-06-2025", "01-13-2025", "C.TXT", "D.TXT"}}));
}

TEST_F(CommandTest, RemoveTakesTheRecordThatShowNumbers) {
  write("pellix.CFG", kGoodSettings);
  // Three records that differ in the source name alone, so the name that is gone afterwards tells
  // which record was taken.
  for (const char* name : {"A.TXT", "B.TXT", "C.TXT"}) {
    ASSERT_EQ(edit({"add", "01-05-2025", "01-12-2025", name, "LIVE.TXT"}).status, 0);
  }
  const EditRun run = edit({"remove", "2"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "post.dat: record 2 removed: 01-05-2025,01-12-2025,B.TXT,LIVE.TXT\n");
  EXPECT_EQ(read_as_run().records,
            (std::vector<Record>{{"01-05-2025", "01-12-2025", "A.TXT", "LIVE.TXT"},
                                 {"01-05-2025", "01-12-2025", "C.TXT", "LIVE.TXT"}}));
  // Numbers close up after a removal. C.TXT was record 3 and is now 2, so this takes it, and
  // "remove 1" then takes A.TXT.
  EXPECT_EQ(edit({"remove", "2"}).status, 0);
  EXPECT_EQ(edit({"remove", "1"}).status, 0);
  // With the last record gone the file stays, empty, which a run reads as a schedule without
  // records.
  EXPECT_EQ(read("post.dat"), "");
  EXPECT_EQ(read_as_run().records.size(), 0u);
  fs::remove("post.dat");
  const EditRun missing = edit({"remove", "1"});
  // A schedule that is not there gives status 1, unlike a record number that is too high, which is
  // status 2.
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.err, "pellix-edit: post.dat: not found\n");
}

TEST_F(CommandTest, WritesReplaceTheFileARunFindsAndKeepItsPermissions) {
  // On disk in other letters: the run finds it without regard to case, and so
  // does the editor, which leaves no second file and no new file behind.
  write("PELLIX.CFG", kGoodSettings);
  write("Post.Dat", "");
  // A mode that a newly made file would hardly get by default, so a write that puts a new file in
  // the old one's place has to carry the mode over to pass.
  ASSERT_EQ(chmod("Post.Dat", 0640), 0);
  EXPECT_EQ(edit({"set", "log", "off"}).status, 0);
  EXPECT_EQ(edit({"add", "01-05-2025", "01-12-2025", "A.TXT", "B.TXT"}).status, 0);
  EXPECT_EQ(tree().files(), (std::set<std::string>{"PELLIX.CFG", "Post.Dat"}));
  EXPECT_EQ(read("PELLIX.CFG"), "live\r\nscreens\r\nOFF\r\n");
  EXPECT_EQ(read("Post.Dat"), "01-05-2025,01-12-2025,A.TXT,B.TXT\r\n");
  // 0640 is read and write for the owner and read for the group. The comparison is exact, so an
  // extra permission bit fails the test just as a lost one does.
  EXPECT_EQ(fs::status("Post.Dat").permissions() & fs::perms::mask,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

TEST_F(CommandTest, ASymbolicLinkStaysALinkToTheFileItNames) {
  write("real.cfg", kGoodSettings);
  fs::create_symlink("real.cfg", "pellix.CFG");
  EXPECT_EQ(edit({"set", "log", "off"}).status, 0);
  // Putting a new file in place under the name pellix.CFG would leave an ordinary file here and
  // the old settings in real.cfg. The write has to go to the file at the end of the link.
  EXPECT_TRUE(fs::is_symlink("pellix.CFG"));
  EXPECT_EQ(read("real.cfg"), "live\r\nscreens\r\nOFF\r\n");
}

TEST_F(CommandTest, ShowNumbersTheRecordsAndMarksWhatIsDueToday) {
  write("pellix.CFG", kGoodSettings);
  // The screens that today's copies take.
  write("screens/A.TXT", "");
  write("screens/C.TXT", "");
  const std::string now = today();
  // One record for each mark: copy, delete, both and none. The fourth has no mark though today
  // lies between its dates, since the mark goes by the day of the action. B.TXT and D.TXT are not
  // made, because their copy dates have passed and a missing source is then no finding.
  write("post.dat", now + ",12-31-2099,A.TXT,ONE.TXT\r\n01-01-1980," + now + ",B.TXT,TWO.TXT\r\n" +
                        now + "," + now +
                        ",C.TXT,THREE.TXT\r\n01-01-1980,12-31-2099,D.TXT,FOUR.TXT\r\n");
  const EditRun run = edit({"show"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out,
            "Settings (pellix.CFG):\n"
            "  live directory    live\n"
            "  source directory  screens\n"
            "  log switch        ON  (the activity log is kept)\n"
            "Schedule (post.dat), today is " +
                now +
                ":\n"
                "     copy        delete      source -> destination\n"
                "  1  " +
                now +
                "  12-31-2099  A.TXT -> ONE.TXT  copy today\n"
                "  2  01-01-1980  " +
                now +
                "  B.TXT -> TWO.TXT  delete today\n"
                "  3  " +
                now + "  " + now +
                "  C.TXT -> THREE.TXT  copy and delete today\n"
                "  4  01-01-1980  12-31-2099  D.TXT -> FOUR.TXT\n"
                "\n"
                "No findings.\n");
}

TEST_F(CommandTest, ShowGivesWhatARunReadsAndThenTheFindings) {
  write("pellix.CFG", "live\r\nscreens\r\n");
  // Five fields: one whole record and one left over. show lists the record and gives no row for
  // the rest, which is why no line may start with the number 2. The leading blank in the first
  // name is shown in quotes, as it would not be seen otherwise.
  write("post.dat", "01-05-2025,01-12-2025,\" A.TXT\",B.TXT\r\n01-05-2025\r\n");
  const EditRun run = edit({"show"});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.out.find("  log switch        (not in the file)\n"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("  1  01-05-2025  01-12-2025  \" A.TXT\" -> B.TXT\n"), std::string::npos)
      << run.out;
  EXPECT_EQ(run.out.find("  2  "), std::string::npos) << run.out;
  // The line feed in front of the searched text ties it to the start of a line, so the same words
  // inside another message would not do.
  EXPECT_NE(run.out.find("\npellix.CFG: holds 2 of the three settings"), std::string::npos);
  EXPECT_NE(run.out.find("\npost.dat line 1: record 1: the source name \" A.TXT\" holds a space"),
            std::string::npos);
  EXPECT_NE(run.out.find("\npost.dat line 2: the schedule holds 5 fields"), std::string::npos);
  fs::remove("post.dat");
  EXPECT_NE(edit({"show"}).out.find("Schedule (post.dat), today is " + today() + ": not found\n"),
            std::string::npos);
}

// show --json and check --json: dates as YYYY-MM-DD beside the file's own text
// (null where it is no date a run matches), the findings with their kinds, both
// objects as their schemas say.
TEST_F(CommandTest, ShowAndCheckJsonGiveTheRecordsAndTheFindings) {
  write("pellix.CFG", kGoodSettings);
  write("screens/A.TXT", "");
  const std::string now = today();
  // Turns MM-DD-YYYY around: 01-05-2025 gives "2025" from position 6 and "01-05" from the front,
  // so 2025-01-05.
  const std::string iso = now.substr(6) + "-" + now.substr(0, 5);
  // The second record has a copy date without zeros, which comes out as null beside its text and
  // makes the one finding that the status 1 rests on. Its name holds the single byte E9 hex, which
  // is not valid UTF-8 by itself. The JSON must give it as the character U+00E9, in two bytes.
  write("post.dat",
        now + ",12-31-2099,A.TXT,ONE.TXT\r\n1-5-2025,01-12-2025,A.TXT,\"T\xE9.TXT\"\r\n");
  const EditRun run = edit({"show", "--json"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "");
  // The expected text stops where the wording of the finding begins, so a change of wording does
  // not break this test. The fields are compared in their order, which makes that order part of
  // what is tested.
  const std::string expected_start =
      "{\"format_version\":1,\"directory\":\"" + tree().root() + "\",\"today\":\"" + iso +
      "\",\"settings\":{\"file\":\"pellix.CFG\",\"read\":true,\"problem\":null,"
      "\"live_directory\":\"live\",\"source_directory\":\"screens\",\"log_switch\":\"ON\","
      "\"log_kept\":true},\"schedule\":{\"file\":\"post.dat\",\"read\":true,\"problem\":null,"
      "\"records\":[{\"record\":1,\"line\":1,\"copy_date\":\"" + iso + "\",\"copy_date_text\":\"" +
      now +
      "\",\"delete_date\":\"2099-12-31\",\"delete_date_text\":\"12-31-2099\",\"source\":\"A.TXT\","
      "\"destination\":\"ONE.TXT\",\"copy_today\":true,\"delete_today\":false},{\"record\":2,"
      "\"line\":2,\"copy_date\":null,\"copy_date_text\":\"1-5-2025\",\"delete_date\":"
      "\"2025-01-12\",\"delete_date_text\":\"01-12-2025\",\"source\":\"A.TXT\",\"destination\":"
      "\"T\u00e9.TXT\",\"copy_today\":false,\"delete_today\":false}]},\"findings\":[{\"kind\":"
      "\"bad_date\",\"information\":false,\"file\":\"post.dat\",\"line\":2,\"record\":null,"
      "\"command\":null,\"text\":";
  EXPECT_EQ(run.out.substr(0, expected_start.size()), expected_start) << run.out;
  EXPECT_TRUE(run.out.ends_with("],\"exit_status\":1}\n")) << run.out;
  EXPECT_EQ(schema_problems("pellix-edit-show", run.out), "");

  const EditRun checked = edit({"check", "--json"});
  EXPECT_EQ(checked.status, 1);
  // A quote inside a JSON string is escaped, so this text cannot match within a name or message
  // and marks the real start of the list. From there on both commands must print the same bytes,
  // the exit status included; check --json differs in leaving out the settings and the schedule.
  const size_t findings = run.out.find(",\"findings\":");
  EXPECT_EQ(checked.out, "{\"format_version\":1,\"directory\":\"" + tree().root() +
                             "\",\"today\":\"" + iso + "\"" + run.out.substr(findings));
  EXPECT_EQ(schema_problems("pellix-edit-check", checked.out), "");
}

// The kinds a script may meet in the JSON are the ones the schemas name.
TEST(FindingKindTest, EveryKindIsOneTheSchemasAllow) {
  std::string kinds;
  // The loop counts from 0 up to error_report, so it relies on the kinds having consecutive values
  // and on error_report being the last. A kind added after it would not be tested until this bound
  // is moved.
  for (int kind = 0; kind <= static_cast<int>(editor::FindingKind::error_report); ++kind) {
    kinds += std::string(editor::kind_name(static_cast<editor::FindingKind>(kind))) + "\n";
  }
  // A kind without a name of its own would otherwise slip in under this one word.
  EXPECT_EQ(kinds.find("unknown"), std::string::npos);
  EXPECT_EQ(kinds_problems(kinds), "");
}

}  // namespace
}  // namespace pellix::testing
