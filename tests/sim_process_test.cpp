// The simulated process services, where a slip would mislead the tests of the command
// runner: memory growth and refusal, the order of scripted children, and the state
// recorded at each execute.
#include "host/sim/sim_process.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pellix::testing {
namespace {

using host::MemoryOutcome;
using Lines = std::vector<std::string>;

// Drives the simulated process services directly and compares results, recorded executions and the
// call trace with what the command runner's tests rely on. Memory is one arena shared by the
// program's block and small allocated blocks, so resizing and allocating limit each other. Queued
// children are used up one per execute, and the state in force at that moment is stored with the
// request. Each test starts from a SimProcess of its own and sets memory, vectors, faults and
// children before the calls it checks.
void expect_outcome(const MemoryOutcome& got, uint16_t error, uint32_t available = 0) {
  EXPECT_EQ(got.error, error);
  EXPECT_EQ(got.available, available);
}

TEST(SimProcessMemory, ShrinksAlwaysAndGrowsOnlyIntoFreeMemory) {
  sim::SimProcess p;
  // An arena of 0x1000 with a block of 0x800 in it leaves 0x800 free, and the small block of 16
  // takes its share from that.
  p.set_memory(0x1000, 0x800);
  EXPECT_EQ(p.allocate_block(16), 0);
  EXPECT_EQ(p.free_memory(), 0x800u - 16);

  expect_outcome(p.resize_memory_block(0x200), 0);
  // The small block stays where it is, so the most the program's block can have is 0x1000 less 16,
  // or 0xFF0.
  expect_outcome(p.resize_memory_block(0x1000), 8, 0x1000 - 16);
  EXPECT_EQ(p.memory_block_size(), 0x200u);  // a refused resize leaves the block
  // Taking exactly the reported size uses up the arena, so even an allocation of 1 then fails with
  // 8.
  expect_outcome(p.resize_memory_block(0x1000 - 16), 0);
  EXPECT_EQ(p.allocate_block(1), 8);

  p.free_block();
  EXPECT_EQ(p.small_blocks_held(), 0u);
  EXPECT_EQ(p.allocate_block(16), 0);

  // A resident program takes part of the arena: the block still shrinks, never grows.
  p.set_memory_total(0x400);
  // The block is still 0xFF0, more than the new total, so the refusal reports the present size.
  // After the shrink to 0x300 the new total sets the limit: 0x400 less 16, or 0x3F0.
  expect_outcome(p.resize_memory_block(0x1000), 8, 0x1000 - 16);
  expect_outcome(p.resize_memory_block(0x300), 0);
  expect_outcome(p.resize_memory_block(0x400 - 16 + 1), 8, 0x400 - 16);
  expect_outcome(p.resize_memory_block(0x400 - 16), 0);
  EXPECT_EQ(p.allocate_block(1), 8);
}

TEST(SimProcessMemory, RefusalsHitTheNextCallOrEveryCall) {
  sim::SimProcess p;
  p.set_memory(0x9800, 0x9000);
  p.refuse_resize(7);
  expect_outcome(p.resize_memory_block(0x1000), 7);
  expect_outcome(p.resize_memory_block(0x1000), 0);

  p.refuse_resize(8);  // with the largest size that could be had
  // Even a shrink is refused while a refusal is armed, and the block stays at 0x1000. No small
  // block is held, so the whole 0x9800 is reported.
  expect_outcome(p.resize_memory_block(0x100), 8, 0x9800);
  EXPECT_EQ(p.block_size(), 0x1000u);

  // With true the refusal lasts until clear_faults, where the earlier ones were spent by a single
  // call.
  p.refuse_resize(9, true);
  expect_outcome(p.resize_memory_block(0x100), 9);
  expect_outcome(p.resize_memory_block(0x100), 9);
  p.clear_faults();
  expect_outcome(p.resize_memory_block(0x100), 0);

  p.refuse_allocate();
  EXPECT_EQ(p.allocate_block(16), 8);
  EXPECT_EQ(p.allocate_block(16), 0);
  p.refuse_allocate(true);
  EXPECT_EQ(p.allocate_block(16), 8);
  EXPECT_EQ(p.allocate_block(16), 8);
  // Of the four allocations only the second succeeded.
  EXPECT_EQ(p.small_blocks_held(), 1u);
}

TEST(SimProcessChildren, RunInTheOrderQueuedDuringTheirExecute) {
  sim::SimProcess p;
  int ran = 0;
  p.queue_child([&] {
    ++ran;
    p.set_vector(host::interrupt::keyboard, 0x1234'5678);  // a child hooks the keyboard
  });
  p.queue_child(sim::ChildProgram{2, [&] { ran += 100; }});  // never starts
  p.queue_start_failure(8);
  host::LoadRequest request;
  p.clear_trace();

  EXPECT_EQ(p.execute("C:\\COMMAND.COM", request), 0);
  // The queue decides the outcome, not the path. A child that fails to start is used up like one
  // that runs.
  EXPECT_EQ(p.execute("C:\\MISSING.COM", request), 2);
  EXPECT_EQ(p.execute("C:\\COMMAND.COM", request), 8);
  EXPECT_EQ(p.execute("\\COMMAND.COM", request), 0);  // none queued: starts, does nothing
  EXPECT_EQ(ran, 1);
  EXPECT_EQ(p.children_queued(), 0u);
  // The vector call stands between the first two executes, which shows that the child ran inside
  // its own execute.
  EXPECT_EQ(p.trace(),
            (Lines{"execute C:\\COMMAND.COM", "set_vector 09 12345678", "execute C:\\MISSING.COM",
                   "execute C:\\COMMAND.COM", "execute \\COMMAND.COM"}));
  ASSERT_EQ(p.executed().size(), 4u);
  EXPECT_EQ(p.executed()[1].path, "C:\\MISSING.COM");
  EXPECT_EQ(p.executed()[1].error, 2);
  // The second call sees the vector the first child left.
  EXPECT_EQ(p.executed()[1].replaced_vectors, (std::vector<uint8_t>{host::interrupt::keyboard}));
}

TEST(SimProcessChildren, RecordTheRequestAndTheStateInForceAtTheCall) {
  sim::SimProcess p;
  p.set_memory(0x9800, 0x9000);
  ASSERT_EQ(p.allocate_block(16), 0);
  p.set_vector(host::interrupt::critical_error, 0x0100'0024);
  p.set_vector(host::interrupt::keyboard, 0x0100'0009);
  p.set_break_check(false);
  host::LoadRequest request;
  request.tail.bytes[0] = 3;
  request.tail.bytes[4] = 0x0D;
  request.first.bytes[0] = 3;
  request.second.bytes[5] = 'X';
  p.execute("C:\\COMMAND.COM", request);

  // Stepped aside: vectors back, break as the user had it, memory given up.
  p.set_vector(host::interrupt::critical_error, p.original_vector(host::interrupt::critical_error));
  // This is the simulated original for the keyboard, written out: the interrupt number sits in the
  // second lowest byte. Any other value would still be listed as replaced.
  p.set_vector(host::interrupt::keyboard, 0xF000'0900);
  p.set_break_check(true);
  p.free_block();
  ASSERT_EQ(p.resize_memory_block(0x1000).error, 0);
  p.execute("C:\\COMMAND.COM", host::LoadRequest{});

  ASSERT_EQ(p.executed().size(), 2u);
  const sim::Execution& held = p.executed()[0];
  EXPECT_EQ(held.request.tail.bytes, request.tail.bytes);
  EXPECT_EQ(held.request.first, request.first);
  EXPECT_EQ(held.request.second, request.second);
  EXPECT_FALSE(held.break_check);
  // In order of interrupt number, although 24 was set first.
  EXPECT_EQ(held.replaced_vectors, (std::vector<uint8_t>{0x09, 0x24}));
  EXPECT_EQ(held.memory_block_size, 0x9000u);
  // 0x9800 less the block of 0x9000 leaves 0x800, less 16 for the small block. In the second
  // record the block is 0x1000 and no small block is held, which leaves 0x8800.
  EXPECT_EQ(held.free_memory, 0x800u - 16);
  EXPECT_TRUE(held.small_block_held);

  const sim::Execution& aside = p.executed()[1];
  EXPECT_TRUE(aside.break_check);
  EXPECT_TRUE(aside.replaced_vectors.empty());
  EXPECT_EQ(aside.memory_block_size, 0x1000u);
  EXPECT_EQ(aside.free_memory, 0x8800u);
  EXPECT_FALSE(aside.small_block_held);
}

TEST(SimProcessTrace, NamesEveryCallInOrder) {
  sim::SimProcess p;
  p.environment_entries = {"COMSPEC=C:\\DOS\\COMMAND.COM"};
  EXPECT_EQ(p.environment(), (Lines{"COMSPEC=C:\\DOS\\COMMAND.COM"}));
  EXPECT_TRUE(p.break_check());
  p.set_break_check(false);
  // A vector nobody has set holds its original value, built from the interrupt number.
  EXPECT_EQ(p.get_vector(0x1C), 0xF000'1C00u);
  host::FileControlBlock block;
  size_t position = 0;
  EXPECT_EQ(p.parse_file_name("a:*.txt", position, host::parse_flag::skip_separators, block),
            host::parse_result::wildcards);
  // All seven characters of the name were taken.
  EXPECT_EQ(position, 7u);
  // The results of these calls are dropped, since only their trace lines matter here.
  p.memory_block_size();
  p.resize_memory_block(4096);
  p.allocate_block(16);
  p.free_block();
  p.version();
  // Vectors and parse flags are traced in hexadecimal, sizes in decimal.
  EXPECT_EQ(p.trace(), (Lines{"environment", "get_break", "break off", "get_vector 1C", "parse 01",
                              "block_size", "resize 4096", "allocate 16", "free", "version"}));
}

}  // namespace
}  // namespace pellix::testing
