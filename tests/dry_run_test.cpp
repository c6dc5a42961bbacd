// The dry run on the simulated machine: it is the run, so a dry run and a real
// run of the same day on the same files hand over the same command lines in the
// same order, give the log the same account and end the same way; and the dry
// run asks the disk for no write, no creation and no opening for writing, so
// every file stays as it was. Then its report, as text and as JSON.
#include "rotation/dry_run.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "host/sim/sim_machine.h"
#include "rotation/run_driver.h"
#include "tests/support/big_logs.h"
#include "tests/support/outside_checks.h"
#include "tests/support/sim_reading.h"

namespace pellix::testing {
namespace {

// The one day both kinds of run are made for: real_run sets the simulated clock to it and the dry
// runs get it as an argument. kDate below is the same day in the month-day-year form of the
// schedule and the log, so the two must change together.
constexpr host::Date kDay{2026, 12, 24};
const std::string kDate = "12-24-2026";
// A day that is not kDay: a record's field holding it is not due, so each record picks copy,
// delete, both or neither by where it puts kDate and kOther.
const std::string kOther = "01-05-1995";
const std::string kDir = "C:\\SRV\\PELLIX";
// What files_of looks at. A file that a run reads or writes must be listed here, or a change to it
// goes unnoticed by the comparisons of bytes.
const std::vector<std::string> kFiles = {"PELLIX.CFG", "POST.DAT", "PELLIX.LOG", "PELLIX.ERR"};

// One line of POST.DAT: the copy's date, the delete's date, then the two names, ended by CR LF.
// Nothing is quoted, so a comma in a name would make another field.
std::string record(const std::string& copy, const std::string& del, const std::string& source,
                   const std::string& destination) {
  return copy + "," + del + "," + source + "," + destination + "\r\n";
}

void settings(sim::SimMachine& m, const std::string& log = "ON") {
  m.files.add_file("PELLIX.CFG", "LIVE\r\nNEW\r\n" + log + "\r\n");
}

// A machine in C:\SRV\PELLIX whose clock says some other day: the dry run's day
// is its own.
void site(sim::SimMachine& m, const std::function<void(sim::SimMachine&)>& set_up) {
  m.clock.set_date(host::Date{2026, 1, 2});
  m.files.add_directory(kDir + "\\LIVE");
  // This must come before set_up: the cases add their files by bare name, while files_of and the
  // planted faults use the full path under kDir.
  m.files.set_current_directory('C', "SRV\\PELLIX");
  m.process.set_memory(0x9800, 0x9000);
  set_up(m);
}

std::map<std::string, std::string> files_of(const sim::SimMachine& m) {
  std::map<std::string, std::string> files;
  for (const std::string& name : kFiles) {
    files[name] = file_or_none(m.files, kDir + "\\" + name);
  }
  return files;
}

// What is kept of a real run once its machine is gone: the yardstick the dry run is held to. The
// two maps are files_of, taken just before the run and just after it.
struct RealRun {
  std::vector<DryCommand> commands;
  std::vector<FailureMet> failures;
  int exit_status = 0;
  std::map<std::string, std::string> before;
  std::map<std::string, std::string> after;
};

// Builds a machine of its own, so the real run's changes never reach the one the dry run works on.
// Both go through site with the same set_up and so start from the same files.
RealRun real_run(const std::function<void(sim::SimMachine&)>& set_up) {
  sim::SimMachine m;
  site(m, set_up);
  // After site, which sets the clock to another day: the real run takes its day from the clock,
  // and with the earlier date nothing dated kDate would be due.
  m.clock.set_date(kDay);
  RealRun real;
  real.before = files_of(m);
  auto machine = m.machine();
  RunContext context(machine);
  // The record each command is of, as the run's state has it when it starts one.
  std::vector<int> records;
  // Eight is more than the commands of any case here. Each callback notes the record at the moment
  // its command starts; a case with more commands needs more callbacks, or records.at(i) below
  // throws.
  for (int i = 0; i < 8; ++i) {
    m.process.queue_child([&] { records.push_back(context.state.command_record); });
  }
  real.exit_status = run(context).exit_status;
  real.failures = context.trap.met;
  for (size_t i = 0; i < m.process.executed().size(); ++i) {
    // The tail has three characters before the command itself; they are cut off so that the rest
    // compares equal with the command line the dry run lists.
    real.commands.push_back(DryCommand{records.at(i), m.process.executed()[i].request.tail.text().substr(3)});
  }
  real.after = files_of(m);
  return real;
}

// Each case is set up on two machines, run for real on one and dry on the other, and the real run
// is the expected result. The literal status in each case pins the real run too, so that both
// going wrong in the same way does not pass.
TEST(DryRun, IsTheRunOfThatDayAndChangesNothing) {
  struct Case {
    const char* what;
    int status;
    std::function<void(sim::SimMachine&)> set_up;
  };
  const std::string copy = record(kDate, kOther, "A.TXT", "B.TXT");
  for (const Case& c : {
           Case{"a copy and a delete due, a log to append to", 0,
                [&](sim::SimMachine& m) {
                  settings(m);
                  m.files.add_file("PELLIX.LOG", "01-05-1995\r\n     No changes today.\r\n");
                  // Record 1 has its copy due, record 2 nothing, record 3 its delete. The two
                  // commands therefore belong to records 1 and 3, which tells a count of records
                  // from a count of commands.
                  m.files.add_file("POST.DAT", copy + record(kOther, kOther, "X", "Y") +
                                                   record(kOther, kDate, "C.TXT", "D.TXT"));
                }},
           Case{"both dates due, no log yet", 0,
                [](sim::SimMachine& m) {
                  settings(m);
                  m.files.add_file("POST.DAT", record(kDate, kDate, "A.TXT", "B.TXT"));
                }},
           Case{"nothing due", 0,
                [](sim::SimMachine& m) {
                  settings(m);
                  m.files.add_file("POST.DAT", record(kOther, kOther, "A.TXT", "B.TXT"));
                }},
           Case{"a log that ends with an end-of-file mark, written over", 0,
                [&](sim::SimMachine& m) {
                  settings(m);
                  // The last byte is the mark 1A. The run's lines start in its place, so the log
                  // afterwards is the 12 bytes before the mark and then the new text, not the old
                  // log with text added.
                  m.files.add_file("PELLIX.LOG", "01-05-1995\r\n\x1a");
                  m.files.add_file("POST.DAT", copy);
                }},
           Case{"an empty line after the last record: 62, an old report replaced", 62,
                [&](sim::SimMachine& m) {
                  settings(m);
                  // An older report is there so that the comparison with the whole of PELLIX.ERR
                  // below shows it replaced rather than added to.
                  m.files.add_file("PELLIX.ERR", "01-05-1995     53 \r\nFile Not Found.\r\n");
                  m.files.add_file("POST.DAT", copy + "\r\n");
                }},
           Case{"a copy command line of 125 characters: 5", 5,
                [&](sim::SimMachine& m) {
                  settings(m);
                  // The length adds up as "copy NEW\" 9, the name 105, a space 1 and "LIVE\B.TXT"
                  // 10, which is 125. The record before it is an ordinary one, so a command has
                  // already run when the error comes.
                  m.files.add_file("POST.DAT",
                                   copy + record(kDate, kOther, std::string(105, 'S'), "B.TXT"));
                }},
           Case{"no schedule file: 53", 53,
                [](sim::SimMachine& m) { settings(m); }},
           Case{"no settings file: 53", 53, [](sim::SimMachine&) {}},
           Case{"the log switch off", 0,
                [&](sim::SimMachine& m) {
                  settings(m, "OFF");
                  m.files.add_file("POST.DAT", copy);
                }},
           Case{"a log that is no file to write: 75", 75,
                [&](sim::SimMachine& m) {
                  settings(m);
                  m.files.add_file("PELLIX.LOG", "");
                  m.files.set_unwritable("PELLIX.LOG", "a FIFO");
                  m.files.add_file("POST.DAT", copy);
                }},
           Case{"a read-only log: 75", 75,
                [&](sim::SimMachine& m) {
                  settings(m);
                  m.files.add_file("PELLIX.LOG", "old\r\n");
                  m.files.set_read_only("PELLIX.LOG");
                  m.files.add_file("POST.DAT", copy);
                }},
           Case{"the log held by another program: 70", 70,
                [&](sim::SimMachine& m) {
                  settings(m);
                  m.files.add_file("PELLIX.LOG", "");
                  m.files.add_file("POST.DAT", copy);
                  // The fault is on the opening itself, not on a write: a dry run asks for no
                  // write, and could not meet the error there.
                  m.files.fail_path(kDir + "\\PELLIX.LOG", sim::Fault::platform_error(5, 33),
                                    sim::Call::open);
                }},
       }) {
    SCOPED_TRACE(c.what);
    const RealRun real = real_run(c.set_up);
    EXPECT_EQ(real.exit_status, c.status);

    sim::SimMachine m;
    site(m, c.set_up);
    // Drops whatever the set-up left in the trace, so that the check of calls at the end judges
    // the dry run's alone.
    m.files.clear_trace();
    auto machine = m.machine();
    const DryRun dry = dry_run(machine, kDay);

    EXPECT_EQ(dry.date, kDate);
    EXPECT_EQ(dry.commands, real.commands);
    EXPECT_TRUE(m.process.executed().empty());
    EXPECT_EQ(dry.outcome.exit_status, real.exit_status);
    // Fatal on a mismatch, because the loop below uses the same index in both lists.
    ASSERT_EQ(dry.failures.size(), real.failures.size());
    for (size_t i = 0; i < real.failures.size(); ++i) {
      EXPECT_EQ(dry.failures[i].code, real.failures[i].code);
      EXPECT_EQ(dry.failures[i].doing, real.failures[i].doing);
      EXPECT_EQ(dry.failures[i].record, real.failures[i].record);
    }
    // What the real run appended (or wrote over the mark with) is the dry run's account.
    const std::string& log_before = real.before.at("PELLIX.LOG");
    const std::string& log_after = real.after.at("PELLIX.LOG");
    // A real run that left the log alone must match a dry run with no account at all, which is not
    // the same as an empty one.
    if (log_after == log_before) {
      EXPECT_FALSE(dry.log.has_value());
    } else {
      ASSERT_TRUE(dry.log.has_value());
      // Fatal, because the next line subtracts the sizes: an account longer than the log would
      // make the unsigned difference wrap round.
      ASSERT_TRUE(log_after.ends_with(*dry.log)) << *dry.log;
      const std::string kept = log_after.substr(0, log_after.size() - dry.log->size());
      EXPECT_TRUE(log_before == "<none>" ? kept.empty() : log_before.starts_with(kept));
    }
    if (real.exit_status != 0) {
      EXPECT_EQ(dry.report, real.after.at("PELLIX.ERR"));
    } else {
      EXPECT_FALSE(dry.report.has_value());
    }

    // real.before comes from the other machine, but from the same site and set_up, so it is also
    // what this machine held before the dry run.
    EXPECT_EQ(files_of(m), real.before);
    for (const std::string& call : m.files.trace()) {
      // Comparing bytes would miss a write that puts back what was there, or a file opened for
      // writing and left alone; the trace shows the request itself. An opening passes only when
      // its entry ends in " read".
      EXPECT_FALSE(call.starts_with("create ") || call.starts_with("write ") ||
                   (call.starts_with("open ") && !call.ends_with(" read")))
          << call;
    }
  }
}

// On logs at the edges of 32-bit offsets, held as sparse files, the dry run's
// account is what the run appends, and the log stays as it was.
TEST(DryRun, AppendsToALogPastTwoAndFourGiBAsTheRunDoes) {
  const std::string log = kDir + "\\PELLIX.LOG";
  for (const BigLog& big : big_logs()) {
    SCOPED_TRACE(big.name());
    const auto set_up = [&](sim::SimMachine& m) {
      settings(m);
      m.files.add_file("POST.DAT", record(kDate, kOther, "A.TXT", "B.TXT"));
      m.files.add_sparse_file("PELLIX.LOG", big.size, big.tail());
    };
    // Where the bytes given as the tail begin. Reading from here on keeps gigabytes of hole out of
    // memory, and the offset needs 64 bits for the larger logs.
    const int64_t tail_from = big.size - BigLog::kTail;
    sim::SimMachine real;
    site(real, set_up);
    real.clock.set_date(kDay);
    auto real_machine = real.machine();
    RunContext context(real_machine);
    ASSERT_EQ(run(context).exit_status, 0);
    const std::string appended = real.files.file_bytes(log, tail_from);

    sim::SimMachine m;
    site(m, set_up);
    auto machine = m.machine();
    const DryRun dry = dry_run(machine, kDay);
    ASSERT_TRUE(dry.log.has_value());
    ASSERT_TRUE(appended.ends_with(*dry.log)) << *dry.log;
    // Despite its name, appended starts with the old tail, since it was read from tail_from. With
    // the account taken off its end, what is left must be the beginning of that tail.
    EXPECT_TRUE(big.tail().starts_with(appended.substr(0, appended.size() - dry.log->size())));
    EXPECT_EQ(m.files.file_size(log), big.size);
    EXPECT_EQ(m.files.file_bytes(log, tail_from), big.tail());
  }
}

// The clock stays at the day site gave it, so a kDate in a report can only come from the argument.
// The machine is gone on return: a DryRun must hold nothing that refers to it.
DryRun dry_run_of(const std::function<void(sim::SimMachine&)>& set_up) {
  sim::SimMachine m;
  site(m, set_up);
  auto machine = m.machine();
  return dry_run(machine, kDay);
}

TEST(DryRun, ReportInWords) {
  const DryRun normal = dry_run_of([](sim::SimMachine& m) {
    settings(m);
    // The byte E9 in the name is expected in the text as the four characters \xE9. In the literal
    // here the dot ends the escape; a letter from A to F in its place would be read as part of it.
    m.files.add_file("POST.DAT", record(kDate, kOther, "A.TXT", "B.TXT") +
                                     record(kDate, kDate, "C\xe9.TXT", "D.TXT"));
  });
  // The text indents each log line by two spaces. A command's line has five of its own in the log,
  // which makes seven here.
  EXPECT_EQ(dry_run_text(normal),
            "Dry run of 12-24-2026 in C:\\SRV\\PELLIX (nothing is changed)\n"
            "record 1: copy NEW\\A.TXT LIVE\\B.TXT\n"
            "record 2: copy NEW\\C\\xE9.TXT LIVE\\D.TXT\n"
            "record 2: del LIVE\\D.TXT\n"
            "The activity log PELLIX.LOG would get:\n"
            "  12-24-2026\n"
            "       copy NEW\\A.TXT LIVE\\B.TXT\n"
            "       del LIVE\\D.TXT\n"
            "The run would end normally (exit status 0).\n");
  EXPECT_EQ(dry_run_error_line(normal), "");

  const DryRun failed = dry_run_of([](sim::SimMachine& m) {
    settings(m, "off");
    // Record 1 is complete but not due, and the empty line is then read as record 2: no command,
    // yet an error that names a record.
    m.files.add_file("POST.DAT", record(kOther, kOther, "A.TXT", "B.TXT") + "\r\n");
  });
  EXPECT_EQ(dry_run_text(failed),
            "Dry run of 12-24-2026 in C:\\SRV\\PELLIX (nothing is changed)\n"
            "No command would run.\n"
            "No activity log is kept: the log switch is not ON.\n"
            "The run would end with error 62 (Input past end of file) reading the schedule file "
            "post.dat at record 2 (exit status 62).\n"
            "Error report pellix.err would hold:\n"
            "  12-24-2026     62 \n");
  EXPECT_EQ(dry_run_error_line(failed),
            "pellix: dry run of 12-24-2026 in C:\\SRV\\PELLIX: the run would end with error 62 "
            "(Input past end of file) reading the schedule file post.dat at record 2");

  // Before the log's opening the switch is not known; the report's second line.
  const DryRun missing = dry_run_of([](sim::SimMachine&) {});
  // Only this stretch is compared. The newline it starts with makes the first sentence begin a
  // line.
  EXPECT_NE(dry_run_text(missing).find("\nThe activity log PELLIX.LOG would not be written.\n"
                                       "The run would end with error 53 (File not found) reading "
                                       "the settings file pellix.CFG (exit status 53).\n"
                                       "Error report pellix.err would hold:\n"
                                       "  12-24-2026     53 \n"
                                       "  File Not Found.\n"),
            std::string::npos)
      << dry_run_text(missing);

  // A log that a real run holds fails at its opening: what the log would get is
  // not known, whatever the switch says.
  const DryRun held = dry_run_of([](sim::SimMachine& m) {
    settings(m);
    m.files.add_file("PELLIX.LOG", "");
    // The copy is due, and still the report lists no command: the log's opening fails before the
    // first one.
    m.files.add_file("POST.DAT", record(kDate, kOther, "A.TXT", "B.TXT"));
    m.files.fail_path(kDir + "\\PELLIX.LOG", sim::Fault::platform_error(5, 33), sim::Call::open);
  });
  EXPECT_EQ(dry_run_text(held),
            "Dry run of 12-24-2026 in C:\\SRV\\PELLIX (nothing is changed)\n"
            "No command would run.\n"
            "The activity log PELLIX.LOG would not be written.\n"
            "The run would end with error 70 (Permission denied) opening the activity log "
            "PELLIX.LOG (exit status 70).\n"
            "Error report pellix.err would hold:\n"
            "  12-24-2026     70 \n");

  // A stop request ends the dry run itself, which says so.
  const DryRun stopped = dry_run_of([](sim::SimMachine& m) {
    settings(m);
    m.files.add_file("POST.DAT", record(kDate, kOther, "A.TXT", "B.TXT"));
    m.process.stop_after = 0;
  });
  EXPECT_TRUE(stopped.outcome.stopped);
  EXPECT_TRUE(dry_run_text(stopped).ends_with(
      "The dry run was stopped by SIGTERM before the run's end.\n"))
      << dry_run_text(stopped);
  EXPECT_EQ(dry_run_error_line(stopped),
            "pellix: dry run of 12-24-2026 in C:\\SRV\\PELLIX stopped by SIGTERM");
}

TEST(DryRun, ReportAsJson) {
  const DryRun failed = dry_run_of([](sim::SimMachine& m) {
    settings(m);
    m.files.add_file("POST.DAT", record(kDate, kOther, "A.TXT", "B.TXT") +
                                     record(kDate, kOther, std::string(105, 'S'), "B.TXT"));
  });
  // Each backslash is doubled for JSON and again for C++, so four here stand for one in the
  // command line.
  const std::string long_line = "copy NEW\\\\" + std::string(105, 'S') + " LIVE\\\\B.TXT";
  // The copy of record 2 fails before it is handed over, so it appears under "doing" and not among
  // the commands or in the log, which keep only record 1's.
  EXPECT_EQ(dry_run_json(failed),
            "{\"format_version\":1,\"date\":\"2026-12-24\","
            "\"directory\":\"C:\\\\SRV\\\\PELLIX\",\"commands\":[{\"record\":1,"
            "\"kind\":\"copy\",\"command_line\":\"copy NEW\\\\A.TXT LIVE\\\\B.TXT\"}],"
            "\"log\":[\"12-24-2026\",\"     copy NEW\\\\A.TXT LIVE\\\\B.TXT\"],"
            "\"report\":[\"12-24-2026     5 \"],"
            "\"outcome\":{\"ends\":\"error\",\"code\":5,\"text\":\"Illegal function call\","
            "\"doing\":\"running the copy command of record 2: " +
                long_line +
                "\",\"record\":2,\"exit_status\":5}}\n");

  // A failure before any record has no record number.
  EXPECT_EQ(dry_run_json(dry_run_of([](sim::SimMachine&) {})),
            "{\"format_version\":1,\"date\":\"2026-12-24\","
            "\"directory\":\"C:\\\\SRV\\\\PELLIX\",\"commands\":[],"
            "\"log\":null,\"report\":[\"12-24-2026     53 \",\"File Not Found.\"],"
            "\"outcome\":{\"ends\":\"error\",\"code\":53,\"text\":\"File not found\","
            "\"doing\":\"reading the settings file pellix.CFG\",\"record\":null,"
            "\"exit_status\":53}}\n");

  const DryRun normal = dry_run_of([](sim::SimMachine& m) {
    settings(m, "OFF");
    // A schedule of no bytes is a normal end with nothing to do, unlike an empty line, which is
    // error 62. The keys that do not apply are still written, with null.
    m.files.add_file("POST.DAT", "");
  });
  EXPECT_EQ(dry_run_json(normal),
            "{\"format_version\":1,\"date\":\"2026-12-24\","
            "\"directory\":\"C:\\\\SRV\\\\PELLIX\",\"commands\":[],"
            "\"log\":null,\"report\":null,\"outcome\":{\"ends\":\"normally\",\"code\":null,"
            "\"text\":null,\"doing\":null,\"record\":null,\"exit_status\":0}}\n");
  // Each document ends with its own newline, so the two can be checked joined: one that ends in an
  // error and one that ends normally, which between them fill the outcome's keys both with values
  // and with null.
  EXPECT_EQ(schema_problems("pellix-dry-run", dry_run_json(failed) + dry_run_json(normal)), "");
}

}  // namespace
}  // namespace pellix::testing
