/*
 * Plans and places faults for runs on the simulated machine. baseline makes one fault-free run and
 * notes each file and process call with the state of the run at that moment; classes_for then says
 * which faults suit a noted call, and arm sets one of them on another machine by the call's
 * ordinal. watched_run puts a call budget on a run, and left_by gathers what the run left behind.
 * The ordinals fit only a machine set up as the baseline's was.
 */
#include "tests/support/fault_sweep.h"

#include <gtest/gtest.h>

#include "rotation/run_step.h"
#include "tests/support/sim_reading.h"

namespace pellix::testing::fault_sweep {

using host::Access;
using sim::Call;
using sim::ProcessCall;

namespace {
// Thrown by the watch when a run has made more calls than its budget.
struct Spin {};
}  // namespace

const char* phase_name(Phase p) {
  switch (p) {
    case Phase::starting:
      return "starting";
    case Phase::armed:
      return "armed";
    case Phase::trap:
      return "in the trap";
    case Phase::ending:
      return "ending";
    case Phase::told:
      return "telling how it ended";
  }
  return "?";
}

// Notes the fault-free run's calls, as the simulated machine tells them and counts
// them for its faults; looks at the run's own state to place them.
class Recorder {
 public:
  Recorder(sim::SimMachine& sim, RunContext& run) : sim_(sim), run_(run) {}

  // The note is placed by the run's state at the time of the call. A call counts as on the log
  // only when it is a write or close on the handle the log's record holds, and only a log write
  // passes its bytes on as in flight.
  void file_call(const sim::FileCallNote& n) {
    const FileRecord* log = log_record();
    const bool on_log =
        log && log->handle == n.handle && (n.call == Call::write || n.call == Call::close);
    FileCall c{n.call, n.line, moment(on_log && n.call == Call::write ? n.data : nullptr, n.count),
               n.count};
    c.on_log = on_log;
    c.nth = n.nth;
    c.nth_with_bytes = n.nth_with_bytes;
    // An open that names no access counts as a read. A create takes the access of the latest open,
    // so it shows what the run wanted the file for.
    if (n.call == Call::open) last_open_ = n.access.value_or(Access::read);
    if (n.call == Call::open || n.call == Call::create) c.access = last_open_;
    const size_t made = files.size();
    // True for an open that directly follows a create and a close. The list does not hold the
    // present call yet, so made - 1 is the call just before it, and two earlier calls are needed.
    c.again = n.call == Call::open && made >= 2 && files[made - 1].kind == Call::close &&
              files[made - 2].kind == Call::create;
    files.push_back(c);
  }
  // Marks the latest noted call, so file_call must have noted one first.
  void file_refused() { files.back().refused = true; }
  void process_call(const sim::ProcessCallNote& n) {
    processes.push_back(ProcessCallSeen{n.call, n.line, moment(nullptr, 0), n.nth});
  }

  std::vector<FileCall> files;
  std::vector<ProcessCallSeen> processes;

 private:
  const FileRecord* log_record() const { return run_.files.find(kLogNumber); }
  // The log is pieced together from the bytes on disk, those of the write being made and those
  // still in the buffer, so a caller can tell what the run had logged even where the disk lags
  // behind.
  Moment moment(const uint8_t* data, uint16_t count) const {
    Moment m;
    const TrapState& t = run_.trap;
    m.phase = !t.in_trap ? (t.installed ? Phase::armed : Phase::starting)
                         : (t.place == place::close_files ? Phase::ending : Phase::trap);
    // Set last because it overrides the phase chosen above, whether or not the trap is still
    // entered.
    if (t.ended) m.phase = Phase::told;
    m.place = t.place;
    if (sim_.files.exists(kLog)) m.log_file = sim_.files.file_bytes(kLog);
    if (data) m.in_flight.assign(reinterpret_cast<const char*>(data), count);
    m.log = m.log_file + m.in_flight;
    // While the log is written its buffer holds what has not reached the disk;
    // while an opening for appending reads the log's tail, it holds that tail.
    const FileRecord* log = log_record();
    if (log && log->mode != FileMode::reading && log->buffered_count == 0) {
      m.log.append(log->buffer.begin(), log->buffer.begin() + log->buffer_position);
    }
    return m;
  }

  sim::SimMachine& sim_;
  RunContext& run_;
  Access last_open_ = Access::read;
};

// The count goes up before the test: with a budget of 3, three calls pass and the fourth makes 4 >
// 3 and throws. watched_run catches the throw, which ends a run that would loop forever on a
// fault.
void Watch::any_call() {
  if (++calls > budget) throw Spin{};
}
void Watch::file_call(const sim::FileCallNote& n) {
  if (recorder) recorder->file_call(n);
}
void Watch::file_refused() {
  if (recorder) recorder->file_refused();
}
void Watch::process_call(const sim::ProcessCallNote& n) {
  if (recorder) recorder->process_call(n);
}

// Gives no outcome when the budget ran out, and then `after` is not called. `before` gets the
// context ahead of the run's first step, the place to arm or observe something that needs it.
std::optional<RunOutcome> watched_run(sim::SimMachine& sim, Watch& watch,
                                      const std::function<void(RunContext&)>& before,
                                      const std::function<void(RunContext&)>& after) {
  // The watch ends with the run, after what the run's end gives back.
  struct Unwatch {
    sim::SimMachine& sim;
    ~Unwatch() { sim.watch(nullptr); }
  } unwatch{sim};
  // Locals are destroyed in reverse order, so unwatch, declared ahead of the context, clears the
  // watch only after the context is gone. Moving it below would leave the context's own clean-up
  // unwatched.
  sim.watch(&watch);
  host::Machine machine = sim.machine();
  RunContext context(machine);
  if (before) before(context);
  std::optional<RunOutcome> outcome;
  try {
    outcome = run(context);
  } catch (const Spin&) {
    return std::nullopt;
  }
  if (after) after(context);
  return outcome;
}

// The machine text stays empty when everything was given back and gains one phrase for each thing
// that was not. The exit status is not known here; baseline fills it in from the outcome.
Left left_by(const sim::SimMachine& sim, bool handles_may_stay) {
  Left l;
  l.log = file_if_any(sim.files, kLog);
  l.report = file_if_any(sim.files, kReport);
  l.console = sim.console.console_output;
  l.waits = sim.console.waits;
  l.discards = sim.console.discards;
  for (int r = 1; r <= 25; ++r) {
    // A search from position 0 that must match at 0 is a prefix test: the hint has to begin the
    // row.
    if (sim.video.row_text(r).rfind(kHint, 0) == 0) l.hints = true;
  }
  // Hints may have gone to standard output instead of the screen; there the hint must follow a
  // line end.
  if (sim.console.standard_output.find("\r\n" + kHint) != std::string::npos) l.hints = true;
  l.executed = sim.process.executed().size();
  l.err = sim.console.standard_error;
  if (!sim.process.replaced_vectors().empty()) l.machine += " a vector left replaced;";
  if (!sim.process.break_on()) l.machine += " the break setting not given back;";
  if (!sim.video.cursor_visible()) l.machine += " the cursor left hidden;";
  if (!handles_may_stay && sim.files.open_handles() != 0) l.machine += " a file handle left open;";
  return l;
}

std::string show(const std::optional<std::string>& bytes) {
  if (!bytes) return "<none>";
  std::string s;
  for (const char c : *bytes) {
    if (c == '\r') {
      s += "\\r";
    } else if (c == '\n') {
      s += "\\n";
    } else {
      s += c;
    }
  }
  return "\"" + s + "\"";
}

const char* class_name(FaultClass f) {
  switch (f) {
    case FaultClass::error_5:
      return "platform error 5";
    case FaultClass::error_2:
      return "platform error 2";
    case FaultClass::error_4:
      return "platform error 4";
    case FaultClass::not_ready:
      return "critical: disk not ready";
    case FaultClass::write_protected:
      return "critical: write-protected";
    case FaultClass::short_write:
      return "short write";
    case FaultClass::resize_damaged:
      return "resize: arena damaged (7)";
    case FaultClass::resize_refused:
      return "resize: refused (8)";
    case FaultClass::allocate_refused:
      return "allocate: refused (8)";
    case FaultClass::child_missing:
      return "execute: 2";
    case FaultClass::child_no_memory:
      return "execute: 8";
  }
  return "?";
}

// Each file call can meet the first three classes. Opens and creates add errors 2 and 4, and only
// a write that carries bytes can fall short, so a write of count 0 gets three classes and one of
// count 10 gets four.
std::vector<FaultClass> classes_for(const FileCall& c) {
  std::vector<FaultClass> classes{FaultClass::error_5, FaultClass::not_ready,
                                  FaultClass::write_protected};
  if (c.kind == Call::open || c.kind == Call::create) {
    classes.push_back(FaultClass::error_2);
    classes.push_back(FaultClass::error_4);
  }
  if (c.kind == Call::write && c.count > 0) classes.push_back(FaultClass::short_write);
  return classes;
}

std::vector<FaultClass> classes_for(const ProcessCallSeen& c) {
  switch (c.kind) {
    case ProcessCall::resize:
      return {FaultClass::resize_damaged, FaultClass::resize_refused};
    case ProcessCall::allocate:
      return {FaultClass::allocate_refused};
    case ProcessCall::execute:
      break;
  }
  // Reached for execute alone, which leaves the switch by its break.
  return {FaultClass::child_missing, FaultClass::child_no_memory};
}

// A class meant for process calls falls to the default and arms nothing.
void arm(sim::SimMachine& sim, const FileCall& c, FaultClass f) {
  using sim::Fault;
  switch (f) {
    case FaultClass::error_5:
      sim.files.fail_call(c.nth, Fault::platform_error(5, 5));
      break;
    case FaultClass::error_2:
      sim.files.fail_call(c.nth, Fault::platform_error(2));
      break;
    case FaultClass::error_4:
      sim.files.fail_call(c.nth, Fault::platform_error(4));
      break;
    case FaultClass::not_ready:
      sim.files.fail_call(c.nth, Fault::critical_error(host::critical::not_ready));
      break;
    case FaultClass::write_protected:
      sim.files.fail_call(c.nth, Fault::critical_error(host::critical::write_protected));
      break;
    case FaultClass::short_write:
      // Counted among the writes that carry bytes, not among all file calls, hence the other
      // ordinal. Half the count is rounded down: 7 gives 3, and 1 gives 0.
      sim.files.fail_call(c.nth_with_bytes, Fault::short_write(c.count / 2), Call::write);
      break;
    default:
      break;
  }
}

void arm(sim::SimMachine& sim, const ProcessCallSeen& c, FaultClass f) {
  switch (f) {
    case FaultClass::resize_damaged:
      sim.process.fail_call(ProcessCall::resize, c.nth, 7);
      break;
    case FaultClass::resize_refused:
      sim.process.fail_call(ProcessCall::resize, c.nth, 8);
      break;
    case FaultClass::allocate_refused:
      sim.process.fail_call(ProcessCall::allocate, c.nth, 8);
      break;
    case FaultClass::child_missing:
      sim.process.fail_call(ProcessCall::execute, c.nth, 2);
      break;
    // Stands for child_no_memory, but a file class passed by mistake would end here too and arm an
    // execute failure of 8.
    default:
      sim.process.fail_call(ProcessCall::execute, c.nth, 8);
      break;
  }
}

Baseline baseline(const std::function<void(sim::SimMachine&)>& set_up) {
  Baseline b;
  sim::SimMachine sim;
  set_up(sim);
  b.redirected = !sim.console.stdout_console;
  // Read after set_up and before the run, so that a log or report laid out beforehand can be told
  // from what the run wrote.
  b.log_before = file_if_any(sim.files, kLog);
  b.report_before = file_if_any(sim.files, kReport);
  Watch watch;
  std::optional<Recorder> recorder;
  const std::optional<RunOutcome> ended = watched_run(sim, watch, [&](RunContext& run) {
    // The recorder needs the run's context, which exists only inside watched_run, so it is made in
    // the callback. After the return that context is gone, and only the recorder's own lists may
    // be read.
    recorder.emplace(sim, run);
    watch.recorder = &*recorder;
  });
  EXPECT_TRUE(ended);
  b.files = recorder->files;
  b.processes = recorder->processes;
  b.file_calls = sim.files.calls();
  b.process_calls = sim.process.calls();
  b.all_calls = watch.calls;
  b.left = left_by(sim, false);
  // A run that spent its budget has no outcome; the expectation above reports it and the status
  // keeps its initial value.
  if (ended) b.left.exit_status = ended->exit_status;
  return b;
}

}  // namespace pellix::testing::fault_sweep
