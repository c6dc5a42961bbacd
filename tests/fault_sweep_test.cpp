// The fault-injection sweeps over whole runs on the simulated machine. Each
// representative run is first made without faults, noting every platform call it
// makes together with where the run stood at that call (starting, armed, inside the
// error trap, ending, telling how it ended), its failure place and the activity
// log as written so far. Then the run is made again once for every call and every
// fault that call can meet, with that one call failing, and each such run must end
// as its failure decides: one report of the right kind and code, the exit status
// and the line on standard error that name it, every log line written before the
// fault kept, nothing of the machine left taken, and no loop spinning. The second
// sweep makes the fault stay: that call and every later one of its class fail.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "host/sim/sim_machine.h"
#include "rotation/run_driver.h"
#include "tests/support/fault_sweep.h"

namespace pellix::testing {
namespace {

using namespace fault_sweep;
using host::Access;
using sim::Call;
using sim::ProcessCall;

constexpr host::Date kToday{2026, 12, 22};
const std::string kDate = "12-22-2026";
const std::string kOther = "01-05-1995";
const std::string kPrompt = "Hit any key to return to system";

// ---- The representative runs ----

std::string record(const std::string& copy, const std::string& del, const std::string& source,
                   const std::string& destination) {
  return copy + "," + del + "," + source + "," + destination + "\r\n";
}

std::string long_name(char letter) {
  return std::string(45, letter) + ".SCR";
}

struct Scenario {
  const char* name;
  std::function<void(sim::SimMachine&)> set_up;
  ErrorCode fails_with = 0;  // the fault-free run's failure, or 0
  int log_write_outs = 0;    // the fault-free run's writes of the log: one a line
};

void common(sim::SimMachine& sim, const std::string& log_switch) {
  sim.clock.set_date(kToday);
  sim.process.set_memory(0x9800, 0x9000);
  sim.files.add_directory("C:\\LIVE");
  sim.files.add_directory("C:\\NEW");
  sim.files.add_file("C:\\PELLIX.CFG", "C:\\LIVE\r\nC:\\NEW\r\n" + log_switch + "\r\n");
}

const std::string kEarlier = "12-21-2026\r\n     No changes today.\r\n";

// Log on, six of seven records due, one with both dates: seven commands. Each line
// of the account is written out as it is written: the date line and six entry
// lines. The earlier accounts fill more than the stretch an opening for appending
// reads.
const Scenario kLogOn{
    "log on, records due",
    [](sim::SimMachine& sim) {
      common(sim, "ON");
      sim.files.add_file(kLog, kEarlier + kEarlier + kEarlier + kEarlier);
      sim.files.add_file("C:\\POST.DAT", record(kDate, kOther, long_name('A'), long_name('B')) +
                                             record(kOther, kOther, "X.SCR", "Y.SCR") +
                                             record(kDate, kDate, "C.SCR", "D.SCR") +
                                             record(kOther, kDate, "E.SCR", long_name('F')) +
                                             record(kDate, kOther, long_name('G'), long_name('H')) +
                                             record(kDate, kOther, long_name('I'), long_name('J')) +
                                             record(kDate, kOther, long_name('K'), long_name('L')));
    },
    0, 7};
const Scenario kLogOff{"log off", [](sim::SimMachine& sim) {
                         common(sim, "off");
                         sim.files.add_file("C:\\POST.DAT",
                                            record(kDate, kOther, "A.SCR", "B.SCR") +
                                                record(kOther, kOther, "C.SCR", "D.SCR"));
                       }};
// No log and no report yet: both are created.
const Scenario kMissingSchedule{"missing schedule", [](sim::SimMachine& sim) { common(sim, "ON"); },
                                53, 1};
// The same with standard output redirected: the screen text and the fatal report
// go there, and no prompt waits.
const Scenario kRedirected{"missing schedule, output redirected",
                           [](sim::SimMachine& sim) {
                             common(sim, "ON");
                             sim.console.stdout_console = false;
                           },
                           53, 1};
// A command, then a record cut short: 62 replaces an old report.
const Scenario kCutRecord{"schedule ends inside a record",
                          [](sim::SimMachine& sim) {
                            common(sim, "ON");
                            sim.files.add_file(kLog, kEarlier);
                            sim.files.add_file(kReport, kOther + "     53 \r\nFile Not Found.\r\n");
                            sim.files.add_file("C:\\POST.DAT",
                                               record(kDate, kOther, "A.SCR", "B.SCR") + kDate +
                                                   "," + kOther + ",C.SCR\r\n");
                          },
                          62, 2};

// ---- The faults and what each must lead to ----

struct Expect {
  enum Kind { unchanged, trap, fatal, start_up } kind = unchanged;
  ErrorCode code = 0;
  uint16_t place = 0;
  std::string text;         // a start-up condition's
  std::string log;          // the log the run leaves; empty also for none
  bool log_remade = false;  // unchanged: the platform called the log missing; it was made anew
};

const std::map<ErrorCode, std::string> kTexts{
    {5, "Illegal function call"},   {7, "Out of memory"},
    {53, "File not found"},         {61, "Disk full"},
    {62, "Input past end of file"}, {67, "Too many files"},
    {68, "Device unavailable"},     {70, "Permission denied"},
    {71, "Disk not ready"},         {75, "Path/File access error"}};

// The code an opening's platform error gives, 0 when the run goes on; `remade` when
// it makes an existing log anew.
ErrorCode open_error_code(const FileCall& c, uint16_t error, bool& remade) {
  const bool reading = c.access == Access::read;
  const bool writing = c.access == Access::write;
  if (c.kind == Call::create) {
    if (error == 5) return 75;  // no extended error 82: not a full directory
    if (error == 2) return 53;
    return writing ? 67 : 75;
  }
  if (error == 5) return 75;  // also after the second attempt with write access alone
  if (c.again) return writing ? 67 : 75;
  if (reading) return 53;
  if (error == 2) {
    // As if the file were missing: it is created; an existing log loses its content.
    remade = !c.refused && !writing;
    return 0;
  }
  return writing ? 67 : 75;
}

Expect expect_for(const FileCall& c, FaultClass f) {
  ErrorCode code = 0;
  bool remade = false;
  switch (f) {
    case FaultClass::write_protected:
      code = 70;
      break;
    case FaultClass::not_ready:
      code = 71;
      break;
    case FaultClass::short_write:
      code = 61;
      break;
    default: {
      const uint16_t error = f == FaultClass::error_5 ? 5 : (f == FaultClass::error_2 ? 2 : 4);
      if (c.kind == Call::current_directory) {
        code = 68;
      } else if (c.kind == Call::open || c.kind == Call::create) {
        code = open_error_code(c, error, remade);
      } else {
        code = 75;
      }
    }
  }
  Expect e;
  // What the run does once its end is over only tells how it went: a fault there
  // leaves out what it would have found (the working directory), nothing more.
  if (code == 0 || c.at.phase == Phase::told) {
    e.log_remade = remade;
    return e;
  }
  e.code = code;
  e.kind = c.at.phase == Phase::armed ? Expect::trap : Expect::fatal;
  e.place = c.at.place;
  // The log holds what was written before the fault; a fault on its own write-out
  // loses the bytes of that write-out, but for those a short write stored.
  e.log = c.at.log;
  if (c.on_log && c.kind == Call::write) {
    e.log = c.at.log_file;
    if (f == FaultClass::short_write) e.log += c.at.in_flight.substr(0, c.count / 2);
  }
  return e;
}

Expect expect_for(const ProcessCallSeen& c, FaultClass f) {
  Expect e;
  e.log = c.at.log;
  const auto condition = [&](const char* text) {
    e.kind = Expect::start_up;
    e.text = text;
  };
  switch (f) {
    case FaultClass::resize_damaged:
      condition("DOS memory-arena error");
      break;
    case FaultClass::resize_refused:
      // At the start the first asks for everything and is refused anyway; the one
      // that takes memory back after a command takes what it can get.
      if (const int resize = c.nth - 1; resize == 0 || (resize > 1 && resize % 2 == 1)) {
        return Expect{};
      }
      condition("Far heap corrupt");
      break;
    case FaultClass::allocate_refused:
      if (c.at.phase == Phase::starting) {
        condition("Out of memory");
      } else {
        e.kind = Expect::trap;
        e.code = 7;
      }
      break;
    case FaultClass::child_missing:
      e.kind = Expect::trap;
      e.code = 5;
      break;
    default:
      e.kind = Expect::trap;
      e.code = 7;
  }
  return e;
}

std::string report_bytes(ErrorCode code) {
  std::string bytes = kDate + "     " + std::to_string(code) + " \r\n";
  if (code == 53) bytes += "File Not Found.\r\n";
  return bytes;
}

std::string fatal_text(ErrorCode code, uint16_t place) {
  char where[5];
  std::snprintf(where, sizeof where, "%04X", place);
  const auto text = kTexts.find(code);
  return (text == kTexts.end() ? "<no text for " + std::to_string(code) + ">" : text->second) +
         " in line No line number in module PELLIX10 at address 1A2F:" + where;
}

bool starts_with(const std::string& s, const std::string& prefix) {
  return s.compare(0, prefix.size(), prefix) == 0;
}

// What is wrong with a run that ended leaving `got`, or empty.
std::string problems(const Expect& e, const Left& got, const Baseline& b, Phase phase) {
  std::string p;
  const auto expect = [&](bool ok, const std::string& what) {
    if (!ok) p += " " + what + ";";
  };
  p += got.machine;
  // The log holds exactly the bytes the system had written to it before the failing
  // call, on the disk or in its buffer, which the program's end writes out: every
  // line written before the fault, whole and in order, and nothing after. When the
  // fault hit a write-out of the log itself, the bytes of that write-out are
  // missing (a short write keeps the half it stored), so it may end inside a line.
  // A run the fault does not change leaves the fault-free log. Every log is a
  // prefix of the fault-free one, and a run whose log is off makes none.
  std::string log = e.log;
  if (e.kind == Expect::unchanged) {
    log = b.left.log.value_or("");
    if (e.log_remade) log = log.substr(b.log_before->size());
  }
  expect(got.log.value_or("") == log, "log " + show(got.log) + ", expected " + show(log));
  expect(b.left.log || !got.log, "a log was made although the fault-free run makes none");
  // The exit status is the code the run ended with; one line on standard error
  // names it, and a run that did not fail writes none.
  int status = b.left.exit_status;
  if (e.kind == Expect::trap || e.kind == Expect::fatal) status = e.code;
  if (e.kind == Expect::start_up) status = 255;
  expect(got.exit_status == status, "exit status " + std::to_string(got.exit_status) +
                                        ", expected " + std::to_string(status));
  if (status == 0) {
    expect(got.err.empty(), "standard error \"" + got.err + "\" after a run that did not fail");
  } else {
    const bool one_line = got.err.starts_with("pellix: error ") &&
                          got.err.find('\n') == got.err.size() - 1;
    const bool named = status == 255 || got.err.find("error " + std::to_string(status) + " ") !=
                                            std::string::npos;
    expect(one_line && named, "standard error \"" + got.err + "\" does not name error " +
                                  std::to_string(status) + " in one line");
  }
  expect(e.log_remade || !got.log || starts_with(b.left.log.value_or(""), *got.log),
         "the log is not a prefix of the fault-free log");
  switch (e.kind) {
    case Expect::unchanged:
      expect(got.report == b.left.report,
             "report " + show(got.report) + ", expected " + show(b.left.report));
      expect(got.console == b.left.console, "console output \"" + got.console + "\"");
      expect(got.hints == b.left.hints, "hint lines differ from the fault-free run");
      expect(got.executed == b.left.executed, "not the fault-free run's commands");
      break;
    case Expect::trap:
      expect(got.report == report_bytes(e.code),
             "report " + show(got.report) + ", expected " + show(report_bytes(e.code)));
      expect(got.console.empty(), "console output \"" + got.console + "\" beside the report");
      expect(got.waits == 0, "the closing prompt after the error trap");
      expect(got.hints == (e.code == 53), "hint lines shown or missing");
      break;
    case Expect::fatal: {
      // On the console the line ends only move the cursor and the prompt follows;
      // with output redirected they are written and nothing waits for a key.
      const std::string shown = b.redirected ? "\r\n" + fatal_text(e.code, e.place) + "\r\n"
                                             : fatal_text(e.code, e.place) + kPrompt;
      expect(got.console == shown,
             "console output \"" + got.console + "\", expected \"" + shown + "\"");
      expect(got.waits == (b.redirected ? 0 : 1), "the closing prompt did not keep its rules");
      if (phase == Phase::ending) {
        expect(got.report == b.left.report, "the trap's report changed: " + show(got.report));
        expect(got.hints == b.left.hints, "hint lines differ from the fault-free run");
      } else {
        // Inside the trap: the report is left as it was, missing, or incomplete.
        const bool partial = got.report == b.report_before || !got.report ||
                             (b.left.report && starts_with(*b.left.report, *got.report));
        expect(partial, "report " + show(got.report));
        expect(!got.hints, "hint lines after a failure inside the trap");
      }
      break;
    }
    case Expect::start_up: {
      const std::string shown = b.redirected ? "\r\n" + e.text + "\r\n" : e.text;
      expect(got.console == shown,
             "console output \"" + got.console + "\", expected \"" + shown + "\"");
      expect(got.waits == 0, "a closing prompt after a start-up condition");
      expect(got.report == b.report_before, "report " + show(got.report));
      expect(!got.hints, "hint lines");
      break;
    }
  }
  return p;
}

// ---- The sweep ----

struct Tally {
  std::map<FaultClass, int> runs;
  int total = 0;
};

// Runs the scenario once with the fault armed; gives what is wrong, or empty.
template <class CallSeen>
std::string one_run(const Scenario& s, const Baseline& b, const CallSeen& c, FaultClass f) {
  sim::SimMachine sim;
  s.set_up(sim);
  arm(sim, c, f);
  Watch watch;
  watch.budget = spin_budget(b);
  const std::optional<RunOutcome> ended = watched_run(sim, watch);
  if (!ended)
    return " the run did not end: more than " + std::to_string(watch.budget) + " platform calls";
  const int fired = sim.files.faults_fired() + sim.process.faults_fired();
  if (fired != 1) return " the fault did not fire";
  // A close the platform refused leaves its handle with the platform.
  bool close_refused = false;
  if constexpr (std::is_same_v<CallSeen, FileCall>) close_refused = c.kind == Call::close;
  Left left = left_by(sim, close_refused);
  left.exit_status = ended->exit_status;
  return problems(expect_for(c, f), left, b, c.at.phase);
}

void sweep(const Scenario& s) {
  const auto started = std::chrono::steady_clock::now();
  const Baseline b = baseline(s.set_up);
  ASSERT_TRUE(b.left.machine.empty()) << "the fault-free run:" << b.left.machine;
  // The runs are what they stand for.
  ASSERT_EQ(b.left.report,
            s.fails_with ? std::optional(report_bytes(s.fails_with)) : b.report_before);
  int write_outs = 0;
  for (const FileCall& c : b.files) write_outs += c.on_log && c.kind == Call::write && c.count > 0;
  ASSERT_EQ(write_outs, s.log_write_outs);
  for (const ProcessCallSeen& c : b.processes) {
    // A command starts only when every line written to the log is on the disk: a
    // run killed while it runs leaves the account of every earlier command.
    if (c.kind == ProcessCall::execute) {
      ASSERT_EQ(show(c.at.log_file), show(c.at.log)) << "log bytes wait in the buffer at " << c.line;
    }
    if (c.kind != ProcessCall::resize) continue;
    ASSERT_EQ(c.nth <= 2, c.at.phase == Phase::starting)
        << "two resizes at the start, then two a command: " << c.line;
  }
  Tally tally;
  const auto each = [&](const auto& calls) {
    for (const auto& c : calls) {
      for (const FaultClass f : classes_for(c)) {
        const std::string wrong = one_run(s, b, c, f);
        ++tally.runs[f];
        ++tally.total;
        char place[8];
        std::snprintf(place, sizeof place, "%04X", c.at.place);
        const std::string where = std::to_string(c.nth) + " \"" + c.line + "\" (" +
                                  phase_name(c.at.phase) + ", place " + place + ")";
        if (!wrong.empty()) {
          ADD_FAILURE() << s.name << ": call " << where << " with " << class_name(f) << ":"
                        << wrong;
          return false;
        }
      }
    }
    return true;
  };
  if (!each(b.files) || !each(b.processes)) return;
  const double ms =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
  std::printf(
      "[sweep] %s: %llu file calls (%zu can fail), %llu process calls (%zu can fail);"
      " %d runs in %.0f ms:",
      s.name, static_cast<unsigned long long>(b.file_calls), b.files.size(),
      static_cast<unsigned long long>(b.process_calls), b.processes.size(), tally.total, ms);
  for (const auto& [f, n] : tally.runs) std::printf(" %s %d,", class_name(f), n);
  std::printf("\n");
}

// ---- Faults that stay ----
//
// The same runs with a fault that does not go away: from one call on, every call
// of its class fails (a disk that has died, a directory taken away). The first
// failing call is the one the single fault hits, so the run's first failure is
// the one the sweep above expects; after it the trap's and the end's own calls
// of that class fail too, each one shown by the fatal report. Every run must end,
// leave no file open in the file table and the machine given back, and keep
// every byte the log had been given before the fault.

struct CallClass {
  const char* name;
  std::vector<Call> calls;
};

const std::vector<CallClass> kCallClasses{
    {"reads", {Call::read}},
    {"writes", {Call::write}},
    {"opens and creates", {Call::open, Call::create}},
    {"closes", {Call::close}},
    {"seeks", {Call::seek}},
    {"device information", {Call::device_info, Call::set_device_info, Call::input_ready}},
    {"current directory", {Call::current_directory}},
};

bool in_class(const CallClass& k, Call call) {
  return std::find(k.calls.begin(), k.calls.end(), call) != k.calls.end();
}

// The fatal report's line: its text, "in line ... at address", the place.
bool is_fatal_line(const std::string& text) {
  const std::string middle = " in line No line number in module PELLIX10 at address 1A2F:";
  const size_t at = text.find(middle);
  if (at == std::string::npos || text.size() != at + middle.size() + 4) return false;
  for (const auto& [code, known] : kTexts) {
    if (text.compare(0, at, known) == 0) return true;
  }
  return false;
}

// The fatal reports of a run: on the console each ends where the next begins, and
// the prompt follows; redirected, each is a line between line ends.
std::vector<std::string> fatal_lines(std::string console, bool redirected, bool& rest_ok) {
  std::vector<std::string> lines;
  rest_ok = true;
  if (redirected) {
    size_t at = 0;
    while (at < console.size()) {
      if (console.compare(at, 2, "\r\n") != 0) break;
      const size_t end = console.find("\r\n", at + 2);
      if (end == std::string::npos) break;
      lines.push_back(console.substr(at + 2, end - at - 2));
      at = end + 2;
    }
    rest_ok = at == console.size();
    return lines;
  }
  if (console.empty()) return lines;
  if (!console.ends_with(kPrompt)) {
    rest_ok = false;
    return lines;
  }
  console.resize(console.size() - kPrompt.size());
  // Each report ends with its place, four hexadecimal digits after "1A2F:".
  for (size_t at; (at = console.find("1A2F:")) != std::string::npos;) {
    lines.push_back(console.substr(0, at + 9));
    console.erase(0, at + 9);
  }
  rest_ok = console.empty();
  return lines;
}

// The faults that stay, each named with the single fault it starts as.
struct LastingFault {
  const char* name;
  FaultClass single;
  sim::Fault fault() const {
    if (single == FaultClass::not_ready) return sim::Fault::critical_error(host::critical::not_ready);
    return sim::Fault::platform_error(5, 5);
  }
};

const LastingFault kLastingFaults[] = {{"platform error 5", FaultClass::error_5},
                                       {"critical: disk not ready", FaultClass::not_ready},
                                       {"short writes", FaultClass::short_write}};

// What is wrong with a run whose fault stayed from call `c` on, or empty.
std::string lasting_problems(const Baseline& b, const FileCall& c, const CallClass& k,
                             const LastingFault& f, const Left& got, bool files_left) {
  std::string p = got.machine;
  const auto expect = [&](bool ok, const std::string& what) {
    if (!ok) p += " " + what + ";";
  };
  expect(!files_left, "a file is left open in the file table");
  // Nothing given to the log before the fault is lost: what was on the disk stays,
  // and unless writes fail, what waited in the buffer reaches it too.
  const std::string log = got.log.value_or("");
  const std::string kept = k.calls.front() == Call::write ? c.at.log_file : c.at.log;
  expect(starts_with(log, kept), "log " + show(got.log) + " lost bytes of " + show(kept));
  expect(starts_with(b.left.log.value_or(""), log), "the log is not a prefix of the fault-free log");
  expect(b.left.log || !got.log, "a log was made although the fault-free run makes none");

  bool rest_ok = true;
  const std::vector<std::string> fatal = fatal_lines(got.console, b.redirected, rest_ok);
  expect(rest_ok, "console output \"" + got.console + "\" holds more than fatal reports");
  for (const std::string& line : fatal) expect(is_fatal_line(line), "not a fatal report: " + line);
  expect(got.waits == (!fatal.empty() && !b.redirected ? 1 : 0), "the closing prompt did not keep its rules");

  const Expect first = expect_for(c, f.single);
  switch (first.kind) {
    case Expect::trap:
      if (fatal.empty()) {
        expect(got.report == report_bytes(first.code),
               "report " + show(got.report) + ", expected " + show(report_bytes(first.code)));
      } else {
        // The trap's own calls failed: the report is left, missing or cut short.
        const std::string whole = report_bytes(first.code);
        expect(got.report == b.report_before || !got.report || starts_with(whole, *got.report),
               "report " + show(got.report));
      }
      expect(got.hints == (fatal.empty() && first.code == 53), "hint lines shown or missing");
      break;
    case Expect::fatal:
      expect(!fatal.empty() && fatal.front() == fatal_text(first.code, first.place),
             "the first fatal report is not \"" + fatal_text(first.code, first.place) + "\"");
      break;
    case Expect::unchanged:
    case Expect::start_up:
      // The first fault changed nothing; a later one decides.
      break;
  }
  return p;
}

void lasting_sweep(const Scenario& s) {
  const auto started = std::chrono::steady_clock::now();
  const Baseline b = baseline(s.set_up);
  ASSERT_TRUE(b.left.machine.empty()) << "the fault-free run:" << b.left.machine;
  int runs = 0;
  std::string counts;
  for (const CallClass& k : kCallClasses) {
    for (const LastingFault& f : kLastingFaults) {
      const bool short_writes = f.single == FaultClass::short_write;
      if (short_writes && k.calls.front() != Call::write) continue;
      int n = 0;  // the call's place among those of its class
      int class_runs = 0;
      for (const FileCall& c : b.files) {
        if (!in_class(k, c.kind)) continue;
        ++n;
        if (short_writes && c.count == 0) continue;
        sim::SimMachine sim;
        s.set_up(sim);
        if (short_writes) {
          sim.files.fail_from(c.nth_with_bytes, sim::Fault::short_write(c.count / 2), k.calls);
        } else {
          sim.files.fail_from(n, f.fault(), k.calls);
        }
        Watch watch;
        watch.budget = spin_budget(b);
        bool files_left = false;
        const std::optional<RunOutcome> ended = watched_run(sim, watch, {}, [&](RunContext& run) {
          files_left = run.files.any_open();
        });
        ++runs;
        ++class_runs;
        const std::string where = std::string(k.name) + " failing with " + f.name +
                                  " from call " + std::to_string(c.nth) + " \"" + c.line + "\"";
        ASSERT_TRUE(ended) << s.name << ": " << where << ": the run did not end";
        ASSERT_GE(sim.files.faults_fired(), 1) << s.name << ": " << where;
        const std::string wrong = lasting_problems(
            b, c, k, f, left_by(sim, k.calls.front() == Call::close), files_left);
        ASSERT_EQ(wrong, "") << s.name << ": " << where;
      }
      if (class_runs > 0) {
        counts += std::string(" ") + k.name + " x " + f.name + " " +
                  std::to_string(class_runs) + ",";
      }
    }
  }
  const double ms =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
  std::printf("[lasting sweep] %s: %d runs in %.0f ms, none broken:%s\n", s.name, runs, ms,
              counts.c_str());
}

TEST(LastingFaultSweep, LogOnWithRecordsDue) {
  lasting_sweep(kLogOn);
}
TEST(LastingFaultSweep, LogOff) {
  lasting_sweep(kLogOff);
}
TEST(LastingFaultSweep, MissingSchedule) {
  lasting_sweep(kMissingSchedule);
}
TEST(LastingFaultSweep, MissingScheduleWithOutputRedirected) {
  lasting_sweep(kRedirected);
}
TEST(LastingFaultSweep, ScheduleEndsInsideARecord) {
  lasting_sweep(kCutRecord);
}

TEST(FaultSweep, LogOnWithRecordsDue) {
  sweep(kLogOn);
}
TEST(FaultSweep, LogOff) {
  sweep(kLogOff);
}
TEST(FaultSweep, MissingSchedule) {
  sweep(kMissingSchedule);
}
TEST(FaultSweep, MissingScheduleWithOutputRedirected) {
  sweep(kRedirected);
}
TEST(FaultSweep, ScheduleEndsInsideARecord) {
  sweep(kCutRecord);
}

// The counted process fault the sweep relies on: the nth call of its kind from
// arming, once; a refused resize reports less than was asked.
TEST(FaultSweep, CountedProcessFaultHitsTheNthCallOfItsKind) {
  sim::SimProcess p;
  p.set_memory(0x9800, 0x9000);
  p.resize_memory_block(0x9000);
  p.fail_call(ProcessCall::resize, 2, 8);
  p.fail_call(ProcessCall::execute, 1, 2);
  int ran = 0;
  p.queue_child([&] { ++ran; });
  EXPECT_EQ(p.allocate_block(16), 0);
  EXPECT_EQ(p.resize_memory_block(0x1000).error, 0);
  const host::MemoryOutcome refused = p.resize_memory_block(0x2000);
  EXPECT_EQ(refused.error, 8);
  EXPECT_EQ(refused.available, 0x1FFFu);
  EXPECT_EQ(p.block_size(), 0x1000u);
  EXPECT_EQ(p.resize_memory_block(0x2000).error, 0);
  EXPECT_EQ(p.execute("C:\\COMMAND.COM", {}), 2);
  EXPECT_EQ(ran, 0);
  EXPECT_EQ(p.execute("C:\\COMMAND.COM", {}), 0);
  EXPECT_EQ(ran, 1) << "the refused call left the queued child for the next";
  EXPECT_EQ(p.executed().size(), 2u);
  EXPECT_EQ(p.executed()[0].error, 2);
  EXPECT_EQ(p.faults_fired(), 2);
  EXPECT_EQ(p.calls(), 7u);
}

}  // namespace
}  // namespace pellix::testing
