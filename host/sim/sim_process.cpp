/*
 * Plays the process services from plain members: a count of paragraphs for memory, an array for
 * vectors and a queue of scripted children. Each service call here writes its trace line first,
 * and the counted faults rely on that order because the watch is handed the newest line. Where a
 * call can be refused, counted faults are consulted before the simpler armed ones, and only then
 * is the real state checked and changed.
 */
#include "host/sim/sim_process.h"

#include <algorithm>
#include <cstdio>
#include <numeric>

#include "host/file_name_parse.h"
#include "host/files.h"

namespace pellix::sim {
namespace {

// `digits` is a minimum width filled with zeros, so 9 in two digits gives "09" and a longer value
// is not cut.
std::string hex(uint32_t value, int digits) {
  char text[16];
  std::snprintf(text, sizeof text, "%0*X", digits, static_cast<unsigned>(value));
  return text;
}

}  // namespace

SimProcess::SimProcess() {
  // The counter is an int because a uint8_t would wrap from 255 to 0 and the loop would not end.
  for (int n = 0; n < 256; ++n) vectors_[n] = original_vector(static_cast<uint8_t>(n));
}

void SimProcess::set_memory(uint32_t total, uint32_t block) {
  memory_total_ = total;
  block_ = block;
}

uint32_t SimProcess::free_memory() const {
  // Summed in 64 bits so that large blocks cannot wrap. The total can be set below what is in use,
  // and the answer is then 0. With the defaults, 0x9800 - 0x9000 leaves 0x800 paragraphs.
  const uint64_t used =
      std::accumulate(small_blocks_.begin(), small_blocks_.end(), static_cast<uint64_t>(block_));
  return used < memory_total_ ? static_cast<uint32_t>(memory_total_ - used) : 0;
}

host::Vector SimProcess::original_vector(uint8_t number) const {
  return host::original_vector(number);
}

std::vector<uint8_t> SimProcess::replaced_vectors() const {
  std::vector<uint8_t> replaced;
  for (int n = 0; n < 256; ++n) {
    if (vectors_[n] != original_vector(static_cast<uint8_t>(n))) {
      replaced.push_back(static_cast<uint8_t>(n));
    }
  }
  return replaced;
}

// The error is copied before the reset destroys it. Since 0 means that nothing is armed, a fault
// armed with error 0 has no effect.
uint16_t SimProcess::take(std::optional<Fault>& fault) {
  if (!fault) return 0;
  const uint16_t error = fault->error;
  if (!fault->every) fault.reset();
  return error;
}

// Needs the caller's note() to have run, as it reads trace_.back(). The number given to the watch
// counts from the start, whereas each fault counts from its own arming: one armed with nth 2 after
// five calls hits the seventh.
uint16_t SimProcess::counted_fault(ProcessCall call) {
  const int nth = ++counted_calls_[static_cast<size_t>(call)];
  if (watch_) watch_->process_call({call, trace_.back(), nth});
  uint16_t due = 0;
  for (auto it = counted_.begin(); it != counted_.end();) {
    if (it->call != call) {
      ++it;
      continue;
    }
    ++it->seen;
    // When several faults fall due at one call, the first armed gives the error. The others are
    // dropped with it, and fired_ rises by one.
    if (it->seen == it->nth && due == 0) due = it->error;
    it = it->seen >= it->nth ? counted_.erase(it) : it + 1;
  }
  if (due != 0) ++fired_;
  return due;
}

host::DosVersion SimProcess::version() const {
  note("version");
  return dos_version;
}

std::vector<std::string> SimProcess::environment() {
  note("environment");
  return environment_entries;
}

uint16_t SimProcess::execute(const std::string& path, const host::LoadRequest& request) {
  note("execute " + path);
  // A counted fault refuses the call without taking a queued child.
  ChildProgram child{counted_fault(ProcessCall::execute), {}};
  if (child.start_error == 0 && !children_.empty()) {
    child = std::move(children_.front());
    children_.pop_front();
  }
  // Recorded before the child runs, so the entry shows the state the child was started in and not
  // what its body changed.
  executed_.push_back(Execution{path, request, child.start_error, break_check_, replaced_vectors(),
                                block_, free_memory(), !small_blocks_.empty()});
  if (child.start_error == 0 && child.body) child.body();
  return child.start_error;
}

host::StartFailure SimProcess::start_failure() {
  note("start_failure");
  // Speaks only of the latest execute; if that one started its child, the result is empty.
  if (executed_.empty() || executed_.back().error == 0) return {};
  const uint16_t error = executed_.back().error;
  const char* words = "error";
  switch (error) {
    case host::dos_error::file_not_found: words = "file not found"; break;
    case host::dos_error::access_denied: words = "access denied"; break;
    case host::dos_error::not_enough_memory: words = "not enough memory"; break;
    case host::dos_error::bad_format: words = "bad format"; break;
    default: break;
  }
  return {executed_.back().path, std::string(words) + " (" + std::to_string(error) + ")"};
}

uint8_t SimProcess::parse_file_name(const std::string& text, size_t& position, uint8_t control,
                                    host::FileControlBlock& block) {
  note("parse " + hex(control, 2));
  return host::parse_file_name(text, position, control, block);
}

uint32_t SimProcess::memory_block_size() {
  note("block_size");
  return block_;
}

host::MemoryOutcome SimProcess::resize_memory_block(uint32_t paragraphs) {
  note("resize " + std::to_string(paragraphs));
  // The block can grow into the free memory but not over the small blocks. With the defaults,
  // `largest` is 0x9800, and 0x800 less once a small block of that size is held.
  const uint32_t largest = block_ + free_memory();
  if (const uint16_t error = counted_fault(ProcessCall::resize)) {
    // The size reported must be below the one asked for, or the refusal would contradict itself:
    // asking 4096 with 38912 available reports 4095. Asking 0 reports 0, as 0 - 1 would wrap.
    const uint32_t short_of = paragraphs > 0 ? std::min(largest, paragraphs - 1) : 0;
    return {error, error == host::dos_error::not_enough_memory ? short_of : 0};
  }
  if (const uint16_t error = take(resize_fault_)) {
    return {error, error == host::dos_error::not_enough_memory ? largest : 0};
  }
  if (paragraphs > largest) return {host::dos_error::not_enough_memory, largest};
  block_ = paragraphs;
  return {};
}

uint16_t SimProcess::allocate_block(uint32_t paragraphs) {
  note("allocate " + std::to_string(paragraphs));
  if (const uint16_t error = counted_fault(ProcessCall::allocate)) return error;
  // take() stands first so that a one-time refusal is used up by this call even if memory is short
  // anyway. The error is 8 whichever of the two refuses.
  if (take(allocate_fault_) || paragraphs > free_memory()) {
    return host::dos_error::not_enough_memory;
  }
  small_blocks_.push_back(paragraphs);
  return 0;
}

void SimProcess::free_block() {
  note("free");
  // Blocks have no handles, so the last one allocated is the one freed.
  if (!small_blocks_.empty()) small_blocks_.pop_back();
}

host::Vector SimProcess::get_vector(uint8_t number) {
  note("get_vector " + hex(number, 2));
  return vectors_[number];
}

void SimProcess::set_vector(uint8_t number, host::Vector handler) {
  note("set_vector " + hex(number, 2) + " " + hex(handler, 8));
  vectors_[number] = handler;
}

bool SimProcess::break_check() {
  note("get_break");
  return break_check_;
}

void SimProcess::set_break_check(bool on) {
  note(on ? "break on" : "break off");
  break_check_ = on;
}

}  // namespace pellix::sim
