#pragma once
// The simulated process services: the version, an environment, child programs a
// test scripts, a memory arena that can refuse or report itself damaged, a table of
// interrupt vectors and the control-break check.
//
// Every call of host::Process adds one line to trace(), in order: "version",
// "environment", "execute C:\COMMAND.COM", "start_failure", "parse 01", "block_size", "resize 4096",
// "allocate 16", "free", "get_vector 09", "set_vector 09 F0000900", "get_break",
// "break on", "break off". Sizes are paragraphs in decimal; vector numbers and
// handlers in hex. Calls a child's body makes appear between its "execute" and the
// calls after it.
#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "host/process.h"
#include "host/sim/call_watch.h"

namespace pellix::sim {

// The process calls a counted fault can hit.
enum class ProcessCall : uint8_t { resize, allocate, execute };

// A child program the next execute runs.
struct ChildProgram {
  uint16_t start_error = 0;    // 0: starts; 2, 5, 8, ...: does not start and runs nothing
  std::function<void()> body;  // what the child does while it runs; may be empty
};

// One execute call and the state in force at its moment.
struct Execution {
  std::string path;
  host::LoadRequest request;
  uint16_t error = 0;  // what execute gave
  bool break_check = false;
  std::vector<uint8_t> replaced_vectors;  // numbers not at their original handler, ascending
  uint32_t memory_block_size = 0;
  uint32_t free_memory = 0;
  bool small_block_held = false;
};

class SimProcess final : public host::Process {
 public:
  SimProcess();

  // Set-up.
  // The arena of `total` paragraphs holds the program's block and the small blocks;
  // the rest is free. Defaults: 0x9800 in all, 0x9000 the program's block.
  void set_memory(uint32_t total, uint32_t block);
  // Changes only the arena's size, as a program left resident by a child would.
  void set_memory_total(uint32_t total) { memory_total_ = total; }
  // The next resize (or every one from now on) gives `error` instead of being done:
  // 7 memory-control blocks damaged, 8 not enough memory (with the largest size that
  // could be had), or any other. A child's body can arm it for the calls after it.
  void refuse_resize(uint16_t error, bool every = false) { resize_fault_ = Fault{error, every}; }
  // The next allocate (or every one) gives 8.
  void refuse_allocate(bool every = false) { allocate_fault_ = Fault{8, every}; }
  // The nth call of `call` from now on (counted from arming, as SimFiles counts)
  // gives `error` instead of being carried out. A resize refused with 8 gives as the
  // largest size that could be had one paragraph less than asked, or less when
  // less is free, as when memory is short; an execute so refused starts no child
  // and leaves the queued ones for the next.
  void fail_call(ProcessCall call, int nth, uint16_t error) {
    counted_.push_back(Counted{call, nth, error});
  }
  // The counted faults that have hit their call.
  int faults_fired() const { return fired_; }
  // Tells `watch` (none: no one) of every call from now on.
  void watch(CallWatch* watch) { watch_ = watch; }
  void clear_faults() {
    resize_fault_.reset();
    allocate_fault_.reset();
    counted_.clear();
  }
  // The next execute runs this child; children run in the order queued. With none
  // queued a child starts and does nothing.
  void queue_child(ChildProgram child) { children_.push_back(std::move(child)); }
  void queue_child(std::function<void()> body) { queue_child(ChildProgram{0, std::move(body)}); }
  void queue_start_failure(uint16_t error) { queue_child(ChildProgram{error, {}}); }
  void set_break(bool on) { break_check_ = on; }

  host::DosVersion dos_version{5, 0};
  // The environment's entries in order, each "NAME=value"; none is COMSPEC.
  std::vector<std::string> environment_entries{"PATH=C:\\DOS", "PROMPT=$P$G", "TEMP=C:\\TEMP"};

  // Inspection.
  const std::vector<Execution>& executed() const { return executed_; }
  size_t children_queued() const { return children_.size(); }
  uint32_t block_size() const { return block_; }
  uint32_t free_memory() const;
  // free_block frees the last one allocated; with none held it does nothing.
  size_t small_blocks_held() const { return small_blocks_.size(); }
  host::Vector vector(uint8_t number) const { return vectors_[number]; }
  // What every vector held before any set_vector: 0xF0000000 | number << 8.
  host::Vector original_vector(uint8_t number) const;
  std::vector<uint8_t> replaced_vectors() const;
  bool break_on() const { return break_check_; }
  const std::vector<std::string>& trace() const { return trace_; }
  void clear_trace() { trace_.clear(); }
  // Every call of host::Process so far, also those a cleared trace no longer shows.
  uint64_t calls() const { return calls_; }

  // host::Process
  host::DosVersion version() const override;
  std::vector<std::string> environment() override;
  uint16_t execute(const std::string& path, const host::LoadRequest& request) override;
  // The path as given, and the platform error in words: "file not found (2)".
  host::StartFailure start_failure() override;
  uint8_t parse_file_name(const std::string& text, size_t& position, uint8_t control,
                          host::FileControlBlock& block) override;
  uint32_t memory_block_size() override;
  host::MemoryOutcome resize_memory_block(uint32_t paragraphs) override;
  uint16_t allocate_block(uint32_t paragraphs) override;
  void free_block() override;
  host::Vector get_vector(uint8_t number) override;
  void set_vector(uint8_t number, host::Vector handler) override;
  bool break_check() override;
  void set_break_check(bool on) override;
  bool stop_requested() override {
    tick();
    return stop_after >= 0 && ++stop_looks_ > stop_after;
  }
  std::string stop_cause() override {
    tick();
    return stop_after >= 0 && stop_looks_ > stop_after ? stop_name : "";
  }

  // The host asks the program to stop after this many looks (-1: never), by what
  // `stop_name` names.
  int stop_after = -1;
  std::string stop_name = "SIGTERM";

 private:
  struct Fault {
    uint16_t error = 0;
    bool every = false;
  };
  struct Counted {
    ProcessCall call;
    int nth = 1;
    uint16_t error = 0;
    int seen = 0;
  };
  // The armed fault's error, disarming a one-time fault; 0 when none is armed.
  static uint16_t take(std::optional<Fault>& fault);
  // The error of the counted fault due at this call, which has its turn; 0 when
  // none. The watch is told of the call first.
  uint16_t counted_fault(ProcessCall call);
  void tick() const {
    if (watch_) watch_->any_call();
  }
  void note(const std::string& line) const {
    tick();
    ++calls_;
    trace_.push_back(line);
  }

  uint32_t memory_total_ = 0x9800;
  uint32_t block_ = 0x9000;
  std::vector<uint32_t> small_blocks_;  // sizes, in the order allocated
  std::optional<Fault> resize_fault_;
  std::optional<Fault> allocate_fault_;
  std::vector<Counted> counted_;
  int fired_ = 0;
  std::deque<ChildProgram> children_;
  std::vector<Execution> executed_;
  std::array<host::Vector, 256> vectors_{};
  bool break_check_ = true;
  int stop_looks_ = 0;
  mutable std::vector<std::string> trace_;
  mutable uint64_t calls_ = 0;
  CallWatch* watch_ = nullptr;
  std::array<int, 3> counted_calls_{};  // by ProcessCall, from the start
};

}  // namespace pellix::sim
