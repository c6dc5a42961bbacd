#pragma once
// The harness of the fault sweeps over whole runs on the simulated machine. A run
// is watched through the machine's own watch: every call it makes counts against a
// budget, so that a run that spins ends, and the fault-free run notes each call a
// fault can hit together with where the run stood at that call (starting, armed,
// inside the error trap, ending, telling how it ended), its failure place and the
// activity log as written so far. Each fault a noted call can meet is armed on the
// machine's own faults, by the number the machine counts that call by, and what a
// run leaves is gathered for the sweep to judge. What each fault must lead to is
// the sweep's own.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "host/sim/sim_machine.h"
#include "rotation/run_driver.h"

namespace pellix::testing::fault_sweep {

// The files of the run and what it shows when a file is missing.
inline const std::string kLog = "C:\\PELLIX.LOG";
inline const std::string kReport = "C:\\PELLIX.ERR";
inline const std::string kHint = "Please run the Editor Program --";
inline constexpr int kLogNumber = 3;

// ---- The watched run ----

enum class Phase { starting, armed, trap, ending, told };

const char* phase_name(Phase p);

// Where the run stood at one call of the fault-free run.
struct Moment {
  Phase phase = Phase::starting;
  uint16_t place = 0;
  std::string log_file;   // the log's bytes on the disk
  std::string in_flight;  // a write-out of the log: the bytes it carries
  std::string log;        // the log as the system has written it: all of the above and its buffer
};

struct FileCall {
  sim::Call kind;
  std::string line;  // its trace line
  Moment at;
  uint16_t count = 0;                        // a write's count
  bool on_log = false;                       // a write or close of the log's handle
  bool refused = false;                      // what it gave without a fault
  host::Access access = host::Access::read;  // an open; a create: that of the open before it
  bool again = false;                        // the open that follows a creation and its close
  int nth = 0;                               // among all calls that can fail, from 1
  int nth_with_bytes = 0;                    // a write carrying bytes: among those, from 1
};

struct ProcessCallSeen {
  sim::ProcessCall kind;
  std::string line;
  Moment at;
  int nth = 0;  // among the calls of its kind, from 1; resizes: two at the start, two a command
};

class Recorder;

// Counts every call of the machine's files, process and console against a budget,
// and hands the calls a fault can hit to the recorder, once there is one.
struct Watch final : sim::CallWatch {
  uint64_t budget = UINT64_MAX;
  uint64_t calls = 0;
  Recorder* recorder = nullptr;

  void any_call() override;
  void file_call(const sim::FileCallNote& n) override;
  void file_refused() override;
  void process_call(const sim::ProcessCallNote& n) override;
};

// One whole run on `sim` under the watch; none when it spun.
std::optional<RunOutcome> watched_run(sim::SimMachine& sim, Watch& watch,
                                      const std::function<void(RunContext&)>& before = {},
                                      const std::function<void(RunContext&)>& after = {});

// ---- What a run leaves ----

struct Left {
  std::optional<std::string> log;
  std::optional<std::string> report;
  std::string console;
  int waits = 0;
  int discards = 0;
  bool hints = false;
  size_t executed = 0;
  std::string machine;  // what is left taken, or empty
  int exit_status = 0;
  std::string err;  // standard error
};

Left left_by(const sim::SimMachine& sim, bool handles_may_stay);

// Bytes as a quoted text with their line ends shown; "<none>" for no file.
std::string show(const std::optional<std::string>& bytes);

// ---- The faults ----

enum class FaultClass {
  error_5,          // access denied, extended error 5
  error_2,          // file not found
  error_4,          // too many open files
  not_ready,        // critical: a disk not ready
  write_protected,  // critical: a write-protected disk
  short_write,      // half the bytes stored
  resize_damaged,   // resize: 7
  resize_refused,   // resize: 8, less memory than asked
  allocate_refused,
  child_missing,    // execute: 2
  child_no_memory,  // execute: 8
};

const char* class_name(FaultClass f);

// The faults a call of the fault-free run can meet.
std::vector<FaultClass> classes_for(const FileCall& c);
std::vector<FaultClass> classes_for(const ProcessCallSeen& c);

// Arms the fault for that very call of the next run on `sim`.
void arm(sim::SimMachine& sim, const FileCall& c, FaultClass f);
void arm(sim::SimMachine& sim, const ProcessCallSeen& c, FaultClass f);

// ---- The fault-free run ----

// The fault-free run: its calls, what it left and what it found at the start.
struct Baseline {
  std::vector<FileCall> files;
  std::vector<ProcessCallSeen> processes;
  uint64_t file_calls = 0;
  uint64_t process_calls = 0;
  uint64_t all_calls = 0;
  Left left;
  std::optional<std::string> log_before;
  std::optional<std::string> report_before;
  bool redirected = false;  // standard output is not the console
};

// The fault-free run of the machine that `set_up` makes.
Baseline baseline(const std::function<void(sim::SimMachine&)>& set_up);

// The calls a run with a fault may make before it counts as spinning.
inline uint64_t spin_budget(const Baseline& b) {
  return 4 * b.all_calls + 2000;
}

}  // namespace pellix::testing::fault_sweep
