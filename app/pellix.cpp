// pellix: rotates the screens of the schedule in the working directory (or the
// one -C names), and tells the program that started it how the run ended: the
// exit status, a line on standard error, and a stop request's own signal. With
// -n, the same run on a machine that changes nothing, and its report.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "host/posix/inherited_output.h"
#include "host/posix/memory_reserve.h"
#include "host/posix/posix_machine.h"
#include "host/posix/program_start.h"
#include "host/posix/standard_output.h"
#include "host/posix/stop_request.h"
#include "host/version.h"
#include "rotation/dry_run.h"
#include "rotation/invocation.h"
#include "rotation/place_phrase.h"
#include "rotation/run_driver.h"
#include "schedule/error_texts.h"

namespace {

// A bad argument or directory: said on standard error; nothing has run.
constexpr int kRefused = 2;

// Through stdio, not iostreams, whose start-up would cost every run memory and time.
int refuse(const std::string& why) {
  std::fprintf(stderr, "pellix: %s\n", why.c_str());
  return kRefused;
}

// A command line the program does not take: the usage tells what it does take.
int refuse_usage(const std::string& why) {
  refuse(why);
  std::fputs("Try 'pellix --help' for more information.\n", stderr);
  return kRefused;
}

// The dry run: its report on standard output, the status the run would end
// with, and the line on standard error after a run that would fail (left out
// where standard error is the terminal the report shows on). Without memory
// for the report there is nothing to show, as with a report that cannot be
// written.
int dry_run(const pellix::Invocation& invocation) {
  std::string report;
  std::string error_line;
  int status = 0;
  int stop_signal = 0;
  try {
    pellix::posix::PosixMachine posix(pellix::posix::PosixMachine::Display::headless);
    pellix::host::Machine machine = posix.machine();
    const pellix::DryRun dry = pellix::dry_run(machine, invocation.date);
    report = invocation.json ? pellix::dry_run_json(dry) : pellix::dry_run_text(dry);
    error_line = pellix::dry_run_error_line(dry);
    status = dry.outcome.exit_status;
    if (dry.outcome.stopped) stop_signal = posix.stop_signal();
  } catch (const std::bad_alloc&) {
    std::fputs("pellix: out of memory for the dry run; no report made\n", stderr);
    return kRefused;
  }
  errno = 0;
  // A reader that takes no more holds the report only until the host asks to stop;
  // a dry run already asked to stop gives the report up rather than wait for it.
  const bool written =
      pellix::posix::InheritedOutput::standard_output().write_all(report.data(), report.size());
  if (!written && stop_signal == 0) {
    std::fprintf(stderr, "pellix: cannot write the dry run's report to standard output%s%s\n",
                 errno != 0 ? ": " : "", errno != 0 ? std::strerror(errno) : "");
    return kRefused;
  }
  if (!error_line.empty() && !pellix::posix::stderr_shows_with_stdout()) {
    std::fprintf(stderr, "%s\n", error_line.c_str());
  }
  if (stop_signal != 0) pellix::posix::end_by_signal(stop_signal);
  return status;
}

// Memory too short for the run to begin (for the machine, or not even for the
// reserve): the start-up condition "Out of memory", written as the fatal report
// writes it, without a place, then the line on standard error, all of it made
// without allocating; the status of a start-up condition.
int out_of_memory_at_start() {
  constexpr pellix::ErrorCode kCode = pellix::code::out_of_memory_at_start;
  const std::string_view text = pellix::error_text(kCode);
  for (const std::string_view piece : {std::string_view("\r\n"), text, std::string_view("\r\n")}) {
    pellix::posix::write_standard_output(piece);
  }
  if (!pellix::posix::stderr_shows_with_stdout()) {
    std::fprintf(stderr, "pellix: error %d (%.*s) starting; no report written\n", kCode,
                 static_cast<int>(text.size()), text.data());
  }
  return 255;
}

int run_program(int argc, char** argv) {
  const pellix::Invocation invocation =
      pellix::read_invocation(std::vector<std::string>(argv + 1, argv + argc));
  switch (invocation.action) {
    case pellix::Invocation::Action::help:
      return pellix::posix::print_only("pellix", pellix::usage_text());
    case pellix::Invocation::Action::version:
      return pellix::posix::print_only("pellix", std::string("pellix ") + pellix::kVersion + "\n");
    case pellix::Invocation::Action::refused:
      return refuse_usage(invocation.refusal);
    case pellix::Invocation::Action::run:
      break;
  }
  for (const std::string& directory : invocation.directories) {
    const std::string why = pellix::posix::enter_directory(directory);
    if (!why.empty()) {
      return refuse("cannot enter directory '" + pellix::printable(directory) + "': " + why);
    }
  }

  if (invocation.dry_run) return dry_run(invocation);

  int status = 0;
  int stop_signal = 0;
  {
    pellix::posix::PosixMachine posix;
    pellix::host::Machine machine = posix.machine();
    const pellix::RunOutcome outcome = pellix::run(machine);
    status = outcome.exit_status;
    if (outcome.stopped) stop_signal = posix.stop_signal();
  }  // the machine's end: everything written out, the terminal given back
  if (stop_signal != 0) pellix::posix::end_by_signal(stop_signal);
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  if (!pellix::posix::make_standard_descriptors_open()) return 255;
  if (!pellix::posix::take_memory_reserve()) return out_of_memory_at_start();
  try {
    return run_program(argc, argv);
  } catch (const std::bad_alloc&) {
    // The run itself turns a failed allocation into its error 7; this one came
    // before it could begin, or after its end.
    return out_of_memory_at_start();
  }
}
