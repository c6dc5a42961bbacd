// Every allocation of a run failed in turn, on the simulated machine: the run
// ends with error 7 (14 for a field's text, the start-up condition before the
// trap is installed), says so in its report, and never lets the failure escape;
// with every allocation from one on failing, it still ends with a failure's
// status and escapes nothing. This program's own operator new fails on demand,
// so these tests are a program of their own.
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>
#include <string>

#include "host/sim/sim_machine.h"
#include "rotation/run_driver.h"
#include "textio/failure.h"

namespace {

// The allocations to let through before they fail; negative: none fails.
long allowed = -1;
// Whether the allocations after the first failed one fail too.
bool failing_on = false;
bool failed = false;
long made = 0;

}  // namespace

void* operator new(std::size_t size) {
  ++made;
  if (failed ? failing_on : allowed >= 0 && allowed-- == 0) {
    failed = true;
    throw std::bad_alloc();
  }
  if (void* block = std::malloc(size == 0 ? 1 : size)) return block;
  throw std::bad_alloc();
}
void operator delete(void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }

namespace pellix::testing {
namespace {

constexpr host::Date kToday{2026, 12, 22};
const std::string kDate = "12-22-2026";
const std::string kReport = "C:\\SRV\\PELLIX\\PELLIX.ERR";

// A run with something of everything: the log, a copy and a delete, a record
// read by the general code (quoted) and one by the fast path.
void set_up(sim::SimMachine& m) {
  m.clock.set_date(kToday);
  m.files.add_directory("C:\\SRV\\PELLIX\\LIVE");
  m.files.set_current_directory('C', "SRV\\PELLIX");
  m.files.add_file("PELLIX.CFG", "LIVE\r\nNEW\r\nON\r\n");
  m.files.add_file("POST.DAT", kDate + ",12-31-2099,A.TXT,B.TXT\r\n\"01-01-1980\",\"" + kDate +
                                   "\",\"C.TXT\",\"D.TXT\"\r\n");
}

struct Ended {
  int status = 0;
  bool escaped = false;
  std::string report;
  long allocations = 0;  // made by the run
  TrapState trap;
};

Ended run_with(long let_through, bool on) {
  sim::SimMachine m;
  set_up(m);
  auto machine = m.machine();
  RunContext context(machine);
  Ended ended;
  failed = false;
  failing_on = on;
  allowed = let_through;
  const long before = made;
  try {
    ended.status = run(context).exit_status;
  } catch (const std::bad_alloc&) {
    ended.escaped = true;
  }
  ended.allocations = made - before;
  allowed = -1;
  failed = false;
  failing_on = false;
  ended.trap = context.trap;
  if (m.files.exists(kReport)) ended.report = m.files.file_bytes(kReport);
  return ended;
}

TEST(AllocationFaults, EachFailedAllocationEndsTheRunWithItsCode) {
  const Ended whole = run_with(-1, false);
  const long allocations = whole.allocations;
  ASSERT_EQ(whole.status, 0);
  ASSERT_GT(allocations, 10);
  for (long n = 0; n < allocations; ++n) {
    SCOPED_TRACE("allocation " + std::to_string(n));
    const Ended ended = run_with(n, false);
    ASSERT_FALSE(ended.escaped);
    if (ended.status == 255) {
      EXPECT_EQ(ended.report, "");  // the start-up condition, before the trap
      continue;
    }
    ASSERT_TRUE(ended.status == code::out_of_memory || ended.status == code::out_of_string_space)
        << ended.status;
    const std::vector<FailureMet>& met = ended.trap.met;
    if (met.empty()) {
      // Only the program's end may run out without a word (the simulated
      // machine's own bookkeeping there allocates), never the run's steps.
      EXPECT_TRUE(ended.trap.in_trap);
    } else if (met.front().taken == FailureMet::Taken::by_trap) {
      EXPECT_EQ(met.front().code, ended.status);
      EXPECT_EQ(ended.report, kDate + "     " + std::to_string(ended.status) + " \r\n");
    }
  }
}

TEST(AllocationFaults, WithEveryAllocationFailingNothingEscapes) {
  const long allocations = run_with(-1, false).allocations;
  for (long n = 0; n < allocations; ++n) {
    SCOPED_TRACE("allocations from " + std::to_string(n));
    const Ended ended = run_with(n, true);
    ASSERT_FALSE(ended.escaped);
    EXPECT_NE(ended.status, 0);
  }
}

}  // namespace
}  // namespace pellix::testing
