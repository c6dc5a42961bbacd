#pragma once
// Runs a built program step by step under ptrace and kills it with SIGKILL just
// before a system call, counted over the program and every process it starts. Between two system calls a process changes nothing outside itself, so
// a kill before each call in turn meets every state the disk can be left in by
// an end that gives no warning (SIGKILL, the OOM killer, a watchdog). No tool
// and no hook in the program is needed: the test is the tracer.
#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace pellix::testing {

enum class KillWhom {
  everything,  // the program and the processes it started, as a service manager does
  program,     // the program alone, as the OOM killer does; its children go on
};

struct StepOptions {
  std::string directory = {};                 // the working directory
  std::vector<std::string> environment = {};  // NAME=VALUE entries added or replacing
  std::vector<std::string> unset = {};        // names taken out
  // The kill point (see kill_points) at which the kill comes; 0: none.
  uint64_t kill_before = 0;
  KillWhom whom = KillWhom::everything;
  bool as_nobody = false;                 // run as user and group nobody (the caller is root)
  bool hide_descriptors = false;          // hide its /proc/PID/fd (see forked_child.h)
};

struct StepRun {
  bool traced = false;     // false: ptrace or the set-up was refused here
  uint64_t calls = 0;      // system calls entered, all processes together
  bool killed = false;     // the kill came
  long killed_at = -1;     // the number of the call the kill came before
  bool killed_in_child = false;  // that call was one of a started process's
  int status = -1;         // the program's exit status; -1 when it did not exit
  int started = 0;         // processes the program started before the kill
  int ended = 0;           // of those, the ones that had ended before the kill
  // For each call from the first (index 0), whether it may change anything
  // outside its process: a write, a file made, renamed, linked or removed, a
  // process started. A kill after a call that changes nothing leaves what a kill
  // before it leaves.
  std::vector<bool> changes;
  // Each call that may change something, in order: its number and first argument
  // (SYS_write and 1 for a write to standard output).
  struct Call {
    long number = 0;
    uint64_t first = 0;
    // A write's descriptor names the file of the process's standard output or
    // standard error (that descriptor itself, or a description opened anew of it).
    bool to_standard_output = false;
  };
  std::vector<Call> changing;
};

// The kill points of a run: before its first call, and before each call that
// follows one that changes something, the only places where a kill can leave a
// state that no earlier kill left. Point K is the first call entered after K - 1
// changing calls, so a run whose count of calls that change nothing varies (the
// allocator's mappings, a sanitizer's own calls, a clock read that leaves the
// vDSO) meets the same points. Numbered from 1, for StepOptions::kill_before.
std::vector<uint64_t> kill_points(const StepRun& whole);

// What a run renamed before it was on the disk: for each rename, the file last
// written before it (by a write to any descriptor but standard output and error)
// must have been synced since, or a power cut after the rename can leave the
// name on an empty or half-written file. Empty when every rename was of a synced
// file and there was one at least; otherwise what was found.
std::string unsynced_renames(const StepRun& whole);

// Prints the line a sweep closes with: "[crash sweep] WHAT: N kill points of M
// calls, all sound; MORE; S s", the time counted from `started`.
void print_sweep(const std::string& what, const std::vector<uint64_t>& points, const StepRun& whole,
                 const std::string& more, std::chrono::steady_clock::time_point started);

// Runs `program` with `arguments`, standard input and output /dev/null.
StepRun run_stepped(const std::string& program, const std::vector<std::string>& arguments,
                    const StepOptions& options);

}  // namespace pellix::testing
