// The command runner on the simulated machine: the command tail, the refusals,
// the interpreter path, the load request, the order of stepping aside and taking
// over, the failure codes, and where the cursor is taken back.
#include "textio/command_runner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "host/sim/sim_machine.h"
#include "tests/support/expect_failure.h"

namespace pellix::testing {
namespace {

using host::CursorPos;

// Runs the command runner against a simulated process, screen and keyboard hooks, with the hooks
// already in force as they are when a run begins. Tests script the outside world first:
// queue_child supplies what happens while the command runs, and the queue_start_failure and
// refuse_ calls make the system say no. What the runner did is then read back from the process
// trace, the list of executed requests and the video. The constructor clears the trace last, so
// that it holds only what the test's own runs did.
class CommandRunnerTest : public ::testing::Test {
 protected:
  CommandRunnerTest() {
    screen.clear();
    screen.set_window(2, 22);
    hooks.take_over();
    sim.process.clear_trace();
  }

  size_t traced(std::string_view prefix) const {
    const auto& t = sim.process.trace();
    return std::count_if(t.begin(), t.end(),
                         [&](const std::string& line) { return line.rfind(prefix, 0) == 0; });
  }

  // The machine must be declared first: the members below are built from it, and the runner from
  // the hooks and the screen as well.
  sim::SimMachine sim;
  TextScreen screen{sim.video, sim.console};
  SystemHooks hooks{sim.process};
  CommandRunner runner{sim.process, hooks, screen};
};

TEST(CommandTail, LengthByteCharactersAndCarriageReturn) {
  const host::CommandTail empty = command_tail("");
  EXPECT_EQ(empty.bytes[0], 0);
  EXPECT_EQ(empty.bytes[1], 0x0D);

  const host::CommandTail one = command_tail("x");
  // The length byte counts "/C x", which is 4, and leaves out the carriage return; with both of
  // them the comparison covers 6 bytes.
  EXPECT_EQ(std::string(one.bytes.begin(), one.bytes.begin() + 6), "\x04/C x\r");

  // The longest line that fits: 3 characters of "/C " and 124 of the line make 127, which puts the
  // carriage return at byte 128.
  const std::string line(124, 'a');
  const host::CommandTail full = command_tail(line);
  EXPECT_EQ(full.bytes[0], 127);
  EXPECT_EQ(full.text(), "/C " + line);
  EXPECT_EQ(full.bytes[128], 0x0D);
}

TEST_F(CommandRunnerTest, LongOrUnsafeLinesAreRefusedBeforeAnythingIsTouched) {
  const int video_calls = sim.video.touches;
  // With "/C " in front, 125 characters would make 128, one more than the tail holds. The others
  // carry redirection, a pipe, line ends, the 1A character or a NUL. The last one needs its
  // explicit length of 6, since a string built from the bare literal would end at the NUL.
  for (const std::string& line :
       {std::string(125, 'a'), std::string("copy a b > c"), std::string("del x|y"),
        std::string("copy <a b"), std::string("del a\r\ndel b"), std::string("del a\nb"),
        std::string("del a\x1A"), std::string("del \x00x", 6)}) {
    EXPECT_FAILS_WITH(runner.run(line), code::illegal_function_call);
  }
  // The streamed front() is evaluated only when the check fails, so it is not called on an empty
  // trace.
  EXPECT_TRUE(sim.process.trace().empty()) << sim.process.trace().front();
  EXPECT_TRUE(sim.process.executed().empty());
  EXPECT_EQ(sim.video.touches, video_calls);
  EXPECT_FALSE(sim.video.cursor_visible());

  runner.run("copy a\tb");  // a tab is only white space to an interpreter
  ASSERT_EQ(sim.process.executed().size(), 1u);
}

TEST_F(CommandRunnerTest, InterpreterPathFromComspec) {
  struct Case {
    std::vector<std::string> environment;
    const char* path;
  };
  // The first COMSPEC entry wins, its name must match in full and in upper case, and without one
  // the path falls back to \COMMAND.COM. One runner serves all the cases, so the path has to be
  // looked up anew on each run.
  for (const Case& c : {
           Case{{"PATH=C:\\DOS", "COMSPEC=C:\\DOS\\COMMAND.COM", "COMSPEC=C:\\OTHER"},
                "C:\\DOS\\COMMAND.COM"},
           Case{{"comspec=C:\\LOWER.COM"}, "\\COMMAND.COM"},
           Case{{"COMSPECX=C:\\X.COM", "XCOMSPEC=C:\\Y.COM"}, "\\COMMAND.COM"},
           Case{{}, "\\COMMAND.COM"},
           Case{{"COMSPEC=/usr/local/bin/pellix-command"}, "/usr/local/bin/pellix-command"},
       }) {
    sim.process.environment_entries = c.environment;
    runner.run("del x");
    EXPECT_EQ(sim.process.executed().back().path, c.path);
  }
}

TEST_F(CommandRunnerTest, LoadRequestForCopyAndDelete) {
  // Drive byte 3 is C, counting from A as 1, and the eleven blanks are an empty name and
  // extension: of the path only the drive gets into the block.
  const host::FileControlBlock drive_c{
      {0x03, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0, 0, 0, 0}};
  const host::FileControlBlock nothing{
      {0x00, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0, 0, 0, 0}};
  for (const std::string line : {"copy C:\\NEW\\A.TXT C:\\LIVE\\B.TXT", "del C:\\LIVE\\B.TXT", ""}) {
    runner.run(line);
    const host::LoadRequest& r = sim.process.executed().back().request;
    // Environment segment 0 in a DOS load request lets the child inherit the caller's environment.
    EXPECT_EQ(r.environment, 0);
    EXPECT_EQ(r.tail.text(), line.empty() ? "" : "/C " + line);
    EXPECT_EQ(r.first, line.empty() ? nothing : drive_c) << line;
    EXPECT_EQ(r.second, nothing) << line;
  }
  // The total over all three runs, since the trace is not cleared between them.
  EXPECT_EQ(traced("parse"), 9u);
}

// While the child runs: the reserve free, the memory block shrunk, the user's break
// setting and every vector back, the cursor shown where the system's output stands.
TEST_F(CommandRunnerTest, StepsAsideAndTakesOverInOrder) {
  sim::SimMachine m;
  // Must come before take_over, which turns the break check off; a setting that was off from the
  // start could not show that the user's own is given back. The fixture's hooks have already taken
  // over, hence a machine of its own here.
  m.process.set_break(true);
  TextScreen s(m.video, m.console);
  s.clear();
  s.set_window(2, 22);
  SystemHooks h(m.process);
  h.take_over();
  EXPECT_FALSE(m.process.break_on());
  EXPECT_FALSE(m.process.replaced_vectors().empty());
  s.place_cursor(7, 5);
  CommandRunner r(m.process, h, s);
  bool shown_at_start = false;
  // Runs in the child's place, the only time the cursor should be visible, so the finding is kept
  // in a flag and checked after the run.
  m.process.queue_child([&] {
    shown_at_start = m.video.cursor_visible() && m.video.cursor() == CursorPos{7, 5};
  });
  m.process.clear_trace();
  r.run("del C:\\LIVE\\B.TXT");

  ASSERT_EQ(m.process.executed().size(), 1u);
  const sim::Execution& e = m.process.executed()[0];
  EXPECT_TRUE(e.break_check);
  EXPECT_TRUE(e.replaced_vectors.empty());
  EXPECT_EQ(e.memory_block_size, kParagraphsInUse);
  EXPECT_FALSE(e.small_block_held);
  EXPECT_TRUE(shown_at_start);

  // Afterwards everything is the system's again.
  EXPECT_FALSE(m.process.break_on());
  EXPECT_EQ(m.process.block_size(), 0x9000u);
  EXPECT_EQ(m.process.small_blocks_held(), 1u);
  EXPECT_FALSE(m.video.cursor_visible());
  std::vector<uint8_t> replaced = m.process.replaced_vectors();
  // Seventeen vectors: 34 to 3D, then 08, 09 and 1C, and lastly 00, 04, 24 and 23.
  EXPECT_EQ(replaced.size(), 10u + 3 + 3 + 1);

  // The order: reserve, memory, break, vectors; execute; arithmetic, keyboard and
  // timer, error handlers, break, memory, reserve.
  std::vector<std::string> kinds;
  for (const std::string& line : m.process.trace()) {
    std::string kind = line.substr(0, line.find(' '));
    // "set_vector " is 11 characters long, so the two hex digits of the vector number start at
    // index 11.
    if (kind == "set_vector") kind += " " + line.substr(11, 2);
    if (kind == "break") kind = line;
    // Calls that only ask or parse are skipped, so the expected order binds just the steps that
    // change something.
    if (kind == "parse" || kind == "get_vector" || kind == "environment" ||
        kind == "block_size" || kind == "get_break")
      continue;
    // Repeats in a row count once: two resizes one after the other appear as a single "resize".
    if (kinds.empty() || kinds.back() != kind) kinds.push_back(kind);
  }
  const std::vector<std::string> expected{
      "free", "resize", "break on",
      // every taken vector put back, in ascending order
      "set_vector 00", "set_vector 04", "set_vector 08", "set_vector 09", "set_vector 1C",
      "set_vector 23", "set_vector 24", "set_vector 34", "set_vector 35", "set_vector 36",
      "set_vector 37", "set_vector 38", "set_vector 39", "set_vector 3A", "set_vector 3B",
      "set_vector 3C", "set_vector 3D", "execute",
      "set_vector 34", "set_vector 35", "set_vector 36", "set_vector 37", "set_vector 38",
      "set_vector 39", "set_vector 3A", "set_vector 3B", "set_vector 3C", "set_vector 3D",
      "set_vector 09", "set_vector 08", "set_vector 1C",
      "set_vector 00", "set_vector 04", "set_vector 24", "set_vector 23", "break off",
      "resize", "allocate"};
  EXPECT_EQ(kinds, expected);
}

TEST_F(CommandRunnerTest, StartUpErrors) {
  struct Case {
    uint16_t error;
    ErrorCode code;
  };
  // DOS error 8, not enough memory, becomes code 7; file not found (2), access denied (5) and bad
  // format (11) all become 5.
  for (const Case& c : {Case{8, 7}, Case{2, 5}, Case{5, 5}, Case{11, 5}}) {
    sim.process.queue_start_failure(c.error);
    EXPECT_FAILS_WITH(runner.run("del x"), c.code) << "error " << c.error;
    // Taken over again all the same.
    EXPECT_FALSE(sim.process.break_on());
    EXPECT_EQ(sim.process.small_blocks_held(), 1u);
  }
}

TEST_F(CommandRunnerTest, MemoryTakenBack) {
  runner.run("del x");
  EXPECT_EQ(sim.process.block_size(), 0x9000u);
  EXPECT_EQ(sim.process.small_blocks_held(), 1u);

  // A child that leaves a program resident: the system takes all that is left,
  // and then the reserve has no room: 7.
  sim.process.queue_child([&] { sim.process.set_memory_total(0x9000 - 0x100); });
  EXPECT_FAILS_WITH(runner.run("del x"), code::out_of_memory);
  EXPECT_EQ(sim.process.block_size(), 0x9000u - 0x100);
  // Undoes the shortage the child left, or the next case would fail for this reason and not its
  // own.
  sim.process.set_memory(0x9800, 0x9000);

  // Not even that: 7.
  sim.process.queue_child([&] { sim.process.refuse_resize(8, true); });
  EXPECT_FAILS_WITH(runner.run("del x"), code::out_of_memory);
  sim.process.clear_faults();
  sim.process.set_memory(0x9800, 0x9000);

  // No reserve afterwards: 7.
  sim.process.queue_child([&] { sim.process.refuse_allocate(); });
  EXPECT_FAILS_WITH(runner.run("del x"), code::out_of_memory);
}

TEST_F(CommandRunnerTest, DamagedArenaOrOtherRefusalEndsWithStartUpTexts) {
  // Set before the run, the refusal meets the first resize, so the command never starts. The last
  // case sets it from the child and reaches the same error on the way back.
  sim.process.refuse_resize(7);
  EXPECT_FAILS_WITH(runner.run("del x"), code::dos_memory_arena_error);
  EXPECT_TRUE(sim.process.executed().empty());
  sim.process.refuse_resize(9);
  EXPECT_FAILS_WITH(runner.run("del x"), code::far_heap_corrupt);
  sim.process.queue_child([&] { sim.process.refuse_resize(7); });
  EXPECT_FAILS_WITH(runner.run("del x"), code::dos_memory_arena_error);
}

// Where the child left the cursor: inside the window it stays; on row 23 it moves
// to row 24; on row 25 the window scrolls and the cursor goes to row 22, column 1.
TEST_F(CommandRunnerTest, CursorTakenBackFromTheChild) {
  struct Case {
    CursorPos left;
    CursorPos after;
    bool scrolled;
  };
  // Row 22 is the last row of the window, so a cursor left there must stay, unlike one on row 23.
  for (const Case& c : {Case{{12, 9}, {12, 9}, false}, Case{{23, 30}, {24, 1}, false},
                        Case{{25, 80}, {22, 1}, true}, Case{{22, 5}, {22, 5}, false}}) {
    screen.place_cursor(2, 1);
    screen.write_text("top line of the window");
    sim.process.queue_child([&] {
      for (const char ch : std::string("        1 file(s) copied\r\n")) sim.video.teletype(ch);
      // Placed after the output, so that the case and not the length of the text decides where the
      // cursor is left.
      sim.video.place_display_cursor(c.left);
    });
    runner.run("copy a b");
    EXPECT_EQ(screen.cursor(), c.after) << c.left.row << "," << c.left.column;
    // Compares two truths: the marker written above must still begin row 2 exactly when no scroll
    // is expected.
    EXPECT_EQ(sim.video.row_text(2).substr(0, 3) == "top", !c.scrolled) << c.left.row;
    EXPECT_EQ(sim.video.row_text(1), std::string(80, ' ')) << "the title row is not scrolled";
  }
}

}  // namespace
}  // namespace pellix::testing
