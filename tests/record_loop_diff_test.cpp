// The record loop's fast paths against its general code: random schedules, each
// run whole on fresh simulated machines once with every field and every echo
// taken by the general code and once with the fast paths, on the display and with
// standard output redirected. Everything the run leaves must be the same byte for
// byte: standard output, every display cell and the cursor, the activity log, the
// error report, the command lines handed to the interpreter and the run's outcome.
// Besides plain records and fields of every kind, the schedules hold records of
// quoted fields, of fields led by tabs or with spaces around them, and of names
// past a print zone, which the fast paths take too.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "host/sim/sim_machine.h"
#include "rotation/run_context.h"
#include "rotation/run_driver.h"
#include "tests/support/sim_reading.h"

namespace pellix::testing {
namespace {

constexpr host::Date kToday{2026, 12, 22};
const std::string kDate = "12-22-2026";
const std::string kLog = "C:\\PELLIX.LOG";
const std::string kReport = "C:\\PELLIX.ERR";

// ---- The files of one case ----

// What each command prints on the display: nothing, whole lines, or whole lines
// and then text without a line end, which leaves the next echo to start mid-row.
enum class Printing { nothing, lines, mid_row };
const char* const kPrintingNames[] = {"nothing", "whole lines", "text left mid-row"};

struct Files {
  std::string settings;
  std::string schedule;
  std::optional<std::string> log;  // an activity log already there
  Printing interpreter_prints = Printing::nothing;
};

// The shapes of record whose four fields all stand one way: each has a fast
// path of its own beside the plain record's.
enum Shape { quoted, tabbed, spaced, long_names, kShapes };

// Builds schedules from one seed. Most fields are plain; the others take the
// field reader and the echo off their usual road. A third of the records are of
// one shape throughout, counted in `shaped`.
class ScheduleMaker {
 public:
  explicit ScheduleMaker(uint32_t seed) : random_(seed) {}

  std::array<int, kShapes> shaped{};

  Files files() {
    Files f;
    static const char* const switches[] = {"ON", "on", "OFF", "", " ON"};
    f.settings = "C:\\LIVE\r\nC:\\NEW\r\n" + std::string(switches[below(5)]) + "\r\n";
    if (chance(4)) f.log = existing_log();
    switch (below(6)) {
      case 0:
        f.interpreter_prints = Printing::lines;
        break;
      case 1:
      case 2:
        f.interpreter_prints = Printing::mid_row;
        break;
      default:
        break;
    }
    f.schedule = schedule();
    return f;
  }

 private:
  size_t below(size_t n) { return random_() % n; }
  bool chance(size_t one_in) { return below(one_in) == 0; }

  std::string name(size_t length) {
    static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789._-abc!#";
    std::string text;
    for (size_t i = 0; i < length; ++i) text += letters[below(sizeof letters - 1)];
    return text;
  }

  std::string blanks() {
    static const char* const kinds[] = {" ", "  ", "\t", " \t", "\t ", "   \t  "};
    return kinds[below(6)];
  }

  std::string other_date() {
    static const char* const dates[] = {"01-05-1995", "12-23-2026", "12-22-26", "12/22/2026",
                                        "12-22-2026 x"};
    return dates[below(5)];
  }

  // A date field: today's date text often, so that commands run.
  std::string date(size_t due_one_in) {
    if (chance(due_one_in)) {
      switch (below(8)) {
        case 0:
          return " " + kDate + "  ";  // spaces around are dropped
        case 1:
          return "\"" + kDate + "\"";  // quoted
        case 2:
          return "\t" + kDate;  // a tab in front is passed over
        default:
          return kDate;
      }
    }
    return chance(3) ? field() : other_date();
  }

  // One field's text as it stands in the file, without its separator.
  std::string field() {
    switch (below(24)) {
      case 0:
        return "";
      case 1: {  // lengths at the print zones' edges and the row's end
        static const size_t edges[] = {13, 14, 15, 27, 28, 29, 37, 38, 39, 40, 41,
                                       42, 43, 55, 56, 57, 65, 66, 79, 80, 81};
        return name(edges[below(sizeof edges / sizeof edges[0])]);
      }
      case 2:
        return blanks() + name(1 + below(12)) + blanks();
      case 3:
        return "\"" + quoted_text() + "\"" + (chance(2) ? blanks() : "");
      case 4:
        return "\"" + quoted_text() + "\"" + name(1 + below(4));  // text after the quote
      case 5:
        return blanks() + "\"" + name(below(8)) + "\"" + name(below(5));
      case 6:
        return with(name(1 + below(10)), '\0');
      case 7:
        return with(name(2 + below(10)), '\n');  // a lone LF joins
      case 8:
        return with(name(2 + below(10)), "\n\r");  // an LF CR pair joins too
      case 9:
        return name(1 + below(6)) + "\n\n\r" + name(1 + below(6));
      case 10:
        return name(256 + below(60));  // longer than one gathering piece
      case 11:
        return name(below(12)) + "\t";  // a trailing tab stays
      case 12:
        return std::string(1 + below(3), ' ');  // spaces only: an empty field
      case 13:
        return name(1 + below(8)) + std::string(1 + below(20), ' ');
      case 14:
        return std::string(1 + below(3), '\0') + name(below(5));
      case 15:
        return name(4) + "\x07\x08\x0C" + name(3);  // control bytes shown as they are
      default:
        return name(below(13));
    }
  }

  // What a quoted field may hold: commas, line ends, spaces, tabs, NUL bytes.
  std::string quoted_text() {
    static const std::string parts[] = {",", "\r\n", " ", "\t", "\r", "\n", std::string(1, '\0'),
                                        "  "};
    std::string text;
    const size_t pieces = below(5);
    for (size_t i = 0; i < pieces; ++i) text += chance(3) ? name(1 + below(6)) : parts[below(8)];
    return text;
  }

  std::string with(std::string text, const std::string& inserted) {
    text.insert(below(text.size() + 1), inserted);
    return text;
  }
  std::string with(std::string text, char inserted) {
    return with(std::move(text), std::string(1, inserted));
  }

  std::string record_end() {
    switch (below(40)) {
      case 0:
      case 1:
        return "\r";  // a CR alone ends the line
      case 2:
      case 3:
        return ",";  // two records on one line
      case 4:
        return ",\r\n";  // one more, empty, field shifts the records after it
      case 5:
        return "\r\n\r\n";  // an empty line: an empty field, the same
      case 6:
      case 7:
        return "\n\r\n";  // an LF before the line end
      case 8:
        return "  \r\n";
      default:
        return "\r\n";
    }
  }

  std::string separator() {
    switch (below(20)) {
      case 0:
        return "\r\n";  // a record over several lines
      case 1:
        return "\r";
      case 2:
        return " ,";
      default:
        return ",";
    }
  }

  // A record whose four fields all take one shape, its dates due now and then.
  std::string shaped_record() {
    const auto shape = static_cast<Shape>(below(kShapes));
    ++shaped[shape];
    const auto value = [&](size_t i) {
      if (i < 2) return chance(3) ? kDate : other_date();
      return shape == long_names ? name(14 + below(50)) : name(1 + below(12));
    };
    std::string text;
    for (size_t i = 0; i < 4; ++i) {
      switch (shape) {
        case quoted:  // now and then with a comma inside
          text += "\"" + (chance(10) ? with(value(i), ',') : value(i)) + "\"";
          break;
        case tabbed:
          text += (chance(4) ? " \t" : "\t") + value(i);
          break;
        case spaced:
          text += std::string(below(4), ' ') + value(i) + std::string(below(4), ' ');
          break;
        default:
          text += value(i);
          break;
      }
      text += i < 3 ? "," : "\r\n";
    }
    return text;
  }

  std::string record() {
    if (chance(3)) return shaped_record();
    // Due dates and, mostly, short names, so that the commands run and are logged;
    // now and then a name long enough to make the command line too long (error 5).
    const std::string copy = date(3);
    const std::string del = date(5);
    const bool due = copy == kDate || del == kDate;
    const auto source_or_destination = [&] {
      return (due ? !chance(20) : chance(2)) ? name(1 + below(12)) : field();
    };
    std::string text = copy + separator() + del + separator();
    text += source_or_destination() + separator();
    text += source_or_destination();
    return text + record_end();
  }

  std::string schedule() {
    std::string bytes;
    const size_t records = 1 + below(40);
    for (size_t i = 0; i < records; ++i) {
      if (chance(150)) {
        // A field near the longest text value; the one of 32,767 fails with 5.
        static const size_t longest[] = {32'000, 32'766, 32'767};
        bytes +=
            other_date() + ",x," + name(3) + "," + std::string(longest[below(3)], 'L') + "\r\n";
        continue;
      }
      bytes += record();
    }
    switch (below(12)) {
      case 0:
        bytes += "\x1A";
        break;
      case 1:
        bytes += "\x1A" + record();
        break;  // hidden behind the mark
      case 2:
        bytes += "\r\n";
        break;  // an empty last line: error 62
      case 3:
        bytes += kDate + "," + name(3);
        break;  // short of fields: error 62
      case 4:
        bytes += "\"" + name(4) + ",\r\n" + name(6);
        break;  // quote never closed
      case 5:
        bytes += "   ";
        break;
      case 6:  // no line end after the last field
        while (!bytes.empty() && (bytes.back() == '\n' || bytes.back() == '\r')) bytes.pop_back();
        break;
      case 7:  // a mark in the middle
        bytes.insert(below(bytes.size() + 1), "\x1A");
        break;
      default:
        break;
    }
    return bytes;
  }

  std::string existing_log() {
    std::string log;
    const size_t lines = below(12);
    for (size_t i = 0; i < lines; ++i) log += "01-05-1995\r\n     No changes today.\r\n";
    if (chance(2) && !log.empty()) log.insert(below(log.size()), "\x1A");
    return log;
  }

  std::mt19937 random_;
};

// ---- What one run leaves ----

struct Left {
  std::string standard_output;
  std::string console_output;
  std::string standard_error;
  std::string characters;  // every cell's character, row after row
  std::string attributes;  // every cell's attribute, row after row
  std::string cursor;      // position, shape and whether it is shown
  std::string log;
  std::string report;
  std::string commands;  // each command's program and tail, one a line
  std::string outcome;   // exit status, the failures met, the run-wide state
};

std::string number(long long n) {
  return std::to_string(n);
}

Left run_once(const Files& f, Paths paths, bool redirected) {
  sim::SimMachine sim;
  sim.clock.set_date(kToday);
  sim.files.add_file("C:\\PELLIX.CFG", f.settings);
  sim.files.add_file("C:\\POST.DAT", f.schedule);
  if (f.log) sim.files.add_file(kLog, *f.log);
  sim.console.stdout_console = !redirected;
  sim.process.set_memory(0x9800, 0x9000);
  if (f.interpreter_prints != Printing::nothing) {
    for (int i = 0; i < 200; ++i) {
      std::string printed = "        1 file(s) copied\r\n" + std::string(i % 3, '\n');
      // Left mid-row at a column that moves from one command to the next.
      if (f.interpreter_prints == Printing::mid_row) printed += std::string(3 + i * 7 % 37, '.');
      sim.process.queue_child([&sim, printed] {
        for (const char c : printed) sim.video.teletype(static_cast<uint8_t>(c));
      });
    }
  }

  auto machine = sim.machine();
  RunContext context(machine, paths);
  const RunOutcome outcome = run(context);

  Left l;
  l.standard_output = sim.console.standard_output;
  l.console_output = sim.console.console_output;
  l.standard_error = sim.console.standard_error;
  const host::DisplayMemory& cells = sim.video.cells();
  for (int r = 1; r <= cells.rows(); ++r) {
    for (int c = 1; c <= cells.columns(); ++c) {
      l.characters += static_cast<char>(cells.at(r, c).ch);
      l.attributes += static_cast<char>(cells.at(r, c).attr);
    }
  }
  const host::CursorPos at = sim.video.cursor();
  const host::CursorShape shape = sim.video.shown_shape();
  l.cursor = "row " + number(at.row) + " column " + number(at.column) + " shape " +
             number(shape.start) + "-" + number(shape.end) +
             (sim.video.cursor_visible() ? " shown" : " hidden");
  l.log = file_or_none(sim.files, kLog);
  l.report = file_or_none(sim.files, kReport);
  for (const sim::Execution& e : sim.process.executed()) {
    l.commands += e.path + " " + e.request.tail.text() + "\n";
  }
  l.outcome = "exit " + number(outcome.exit_status) + (outcome.stopped ? " stopped" : "") +
              "; change state " + number(context.state.change_state) + "; record " +
              number(context.state.record_number) + "; command line " + context.state.command_line +
              "; failures";
  for (const FailureMet& m : context.trap.met)
    l.outcome += " " + number(m.code) + "@" + number(m.place);
  return l;
}

// ---- Saying a mismatch so that it can be reproduced ----

// Printable bytes stand as they are, a backslash doubled; others as \r, \n, \t or
// \xNN; a run of more than 16 equal bytes as \{count*byte}.
std::string escaped(const std::string& bytes, size_t limit = 100'000) {
  std::string out;
  for (size_t i = 0; i < bytes.size() && out.size() < limit;) {
    size_t same = 1;
    while (i + same < bytes.size() && bytes[i + same] == bytes[i]) ++same;
    std::string one;
    const auto c = static_cast<unsigned char>(bytes[i]);
    if (c == '\\')
      one = "\\\\";
    else if (c == '\r')
      one = "\\r";
    else if (c == '\n')
      one = "\\n";
    else if (c == '\t')
      one = "\\t";
    else if (c >= 0x20 && c < 0x7F)
      one = std::string(1, static_cast<char>(c));
    else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      one = hex;
    }
    if (same > 16) {
      out += "\\{" + number(static_cast<long long>(same)) + "*" + one + "}";
      i += same;
    } else {
      out += one;
      ++i;
    }
  }
  return out;
}

// Where two texts part, with a little of each around it.
std::string parting(const std::string& general, const std::string& fast) {
  size_t at = 0;
  while (at < general.size() && at < fast.size() && general[at] == fast[at]) ++at;
  const size_t from = at < 20 ? 0 : at - 20;
  return "they part at byte " + number(static_cast<long long>(at)) + " (" +
         number(static_cast<long long>(general.size())) + " and " +
         number(static_cast<long long>(fast.size())) +
         " bytes)\n    general: " + escaped(general.substr(from, 80)) +
         "\n    fast:    " + escaped(fast.substr(from, 80));
}

// The aspects in which the two runs differ, said; empty when they agree.
std::string differences(const Left& general, const Left& fast) {
  std::string said;
  const auto compare = [&](const char* what, const std::string& g, const std::string& f) {
    if (g != f) said += std::string("  ") + what + ": " + parting(g, f) + "\n";
  };
  for (size_t at = 0; at < general.characters.size() && at < fast.characters.size(); ++at) {
    if (general.characters[at] != fast.characters[at] ||
        general.attributes[at] != fast.attributes[at]) {
      said += "  the first cell that differs: row " + number(static_cast<long long>(at / 80 + 1)) +
              ", column " + number(static_cast<long long>(at % 80 + 1)) + "\n";
      break;
    }
  }
  compare("standard output", general.standard_output, fast.standard_output);
  compare("direct console output", general.console_output, fast.console_output);
  compare("standard error", general.standard_error, fast.standard_error);
  compare("display characters (80 a row)", general.characters, fast.characters);
  compare("display attributes (80 a row)", general.attributes, fast.attributes);
  compare("cursor", general.cursor, fast.cursor);
  compare("activity log", general.log, fast.log);
  compare("error report", general.report, fast.report);
  compare("command lines", general.commands, fast.commands);
  compare("outcome", general.outcome, fast.outcome);
  return said;
}

// ---- The test ----

TEST(RecordLoopPaths, FastPathsLeaveWhatTheGeneralCodeLeaves) {
  constexpr uint32_t kSchedules = 300;
  int mismatches = 0;
  // How the runs ended, so that the schedules are seen to reach the ends that
  // matter: a normal end, a record cut short (62), a command line refused (5), and
  // entry lines in the log, an error report.
  int normal = 0, cut = 0, refused = 0, logged = 0, reported = 0;
  std::array<int, kShapes> shaped{};
  for (uint32_t seed = 1; seed <= kSchedules && mismatches < 3; ++seed) {
    ScheduleMaker maker(seed);
    const Files f = maker.files();
    for (size_t k = 0; k < kShapes; ++k) shaped[k] += maker.shaped[k];
    for (const bool redirected : {false, true}) {
      const Left general = run_once(f, Paths::general, redirected);
      const std::string said = differences(general, run_once(f, Paths::fast, redirected));
      if (!redirected) {
        normal += general.outcome.rfind("exit 0;", 0) == 0;
        cut += general.outcome.rfind("exit 62;", 0) == 0;
        refused += general.outcome.rfind("exit 5;", 0) == 0;
        logged += general.log.find("\r\n     copy ") != std::string::npos ||
                  general.log.find("\r\n     del ") != std::string::npos;
        reported += general.report != "<none>";
      }
      if (said.empty()) continue;
      ++mismatches;
      ADD_FAILURE() << "seed " << seed
                    << (redirected ? ", standard output redirected" : ", on the display")
                    << ": the fast paths differ from the general code\n"
                    << said << "  settings file: " << escaped(f.settings)
                    << "\n  activity log before: " << (f.log ? escaped(*f.log) : "<none>")
                    << "\n  interpreter prints: " << kPrintingNames[int(f.interpreter_prints)]
                    << "\n  schedule file: " << escaped(f.schedule);
      break;
    }
  }
  EXPECT_GE(normal, 30);
  EXPECT_GE(cut, 30);
  EXPECT_GE(refused, 10);
  EXPECT_GE(logged, 100);
  EXPECT_GE(reported, 100);
  for (const int records : shaped) EXPECT_GE(records, 300);
}

}  // namespace
}  // namespace pellix::testing
