// COPY and DEL on the simulated machine, where the host can be made to fail a
// replacement once its new file is written, or to take a directory away between
// its listing and the files: what the command says, its outcome, and what is on
// the drive afterwards, down to the last entry.
#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <map>
#include <sstream>

#include "host/sim/sim_machine.h"
#include "interpreter/interpreter.h"
#include "interpreter/prompt_loop.h"

namespace pellix::testing {
namespace {

using Step = host::HostError::Step;
using Files = std::map<std::string, std::string>;  // every file below C:\WORK, by name there

// Each test starts from the same small drive: start() builds it and files() reads it back straight
// from the simulated file system, so what a command left behind is checked without going through
// the interpreter.
class SimulatedCommandTest : public ::testing::Test {
 protected:
  // The members declared below are initialised before this body runs, so start() can already read
  // kStart.
  SimulatedCommandTest() { start(); }

  // A fresh machine whose working directory C:\WORK holds kStart.
  void start() {
    // Assigning a new machine drops what the previous case did to the drive, while sim_ stays the
    // same object, so references to it remain good.
    sim_ = sim::SimMachine{};
    sim_.files.add_directory("C:\\WORK");
    sim_.files.set_current_directory('C', "WORK");
    // NEW and LIVE are not added by a call of their own; the cases rely on them existing once
    // their files do.
    for (const auto& [name, bytes] : kStart) sim_.files.add_file("C:\\WORK\\" + name, bytes);
  }

  // Every file below C:\WORK, by its path there.
  Files files() const {
    Files found;
    // Directories still to be listed, as paths below C:\WORK with a leading backslash; the empty
    // one is C:\WORK itself.
    std::vector<std::string> todo{""};
    while (!todo.empty()) {
      // Copied before pop_back() destroys the element.
      const std::string below = todo.back();
      todo.pop_back();
      for (const std::string& name : sim_.files.entries("C:\\WORK" + below)) {
        const std::string path = below + "\\" + name;
        if (sim_.files.is_directory("C:\\WORK" + path)) {
          todo.push_back(path);
        } else {
          // Drops the leading backslash, so "\NEW\A.TXT" is stored as "NEW\A.TXT", the form of the
          // keys in kStart. Directories get no entry: an emptied one and a removed one look alike
          // here.
          found[path.substr(1)] = sim_.files.file_bytes("C:\\WORK" + path);
        }
      }
    }
    return found;
  }

  // Both the starting content and the base of each expected result. The two B.TXT differ in
  // content, so a replaced destination can be told from an untouched one.
  const Files kStart = {{"NEW\\A.TXT", "new a"},
                        {"NEW\\B.TXT", "new b"},
                        {"NEW\\C.TXT", "new c"},
                        {"LIVE\\B.TXT", "old b"}};
  sim::SimMachine sim_;
};

TEST_F(SimulatedCommandTest, WhatACommandSaysAndLeaves) {
  const struct {
    const char* what;
    // Runs after start() and before the command, on the fixture's own machine.
    std::function<void(sim::SimMachine&)> arm;
    const char* line;
    interpreter::Ran ran;
    const char* output;
    // Since "" means gone, a case cannot expect an empty file.
    Files changes;  // files that differ from kStart afterwards: "" for one that is gone
  } cases[] = {
      {"a copy of three", [](sim::SimMachine&) {}, "COPY NEW\\*.TXT LIVE",
       interpreter::Ran::done, "        3 file(s) copied\r\n",
       {{"LIVE\\A.TXT", "new a"}, {"LIVE\\B.TXT", "new b"}, {"LIVE\\C.TXT", "new c"}}},
      {"the second rename refused",
       [](sim::SimMachine& sim) {
         // A.TXT is already in place when B.TXT fails, and the copy stops there: the count is 1
         // and C.TXT never reaches LIVE.
         sim.host_files.fail(sim::HostCall::replace_file, "C:\\WORK\\LIVE\\B.TXT",
                             Step::putting_in_place, EIO);
       },
       "COPY NEW\\*.TXT LIVE", interpreter::Ran::failed,
       "Input/output error - LIVE\\B.TXT\r\n        1 file(s) copied\r\n",
       {{"LIVE\\A.TXT", "new a"}}},
      {"a full disk",
       [](sim::SimMachine& sim) {
         sim.host_files.fail(sim::HostCall::replace_file, "", Step::writing, ENOSPC);
       },
       "copy new\\b.txt live", interpreter::Ran::failed,
       "Insufficient disk space\r\n        0 file(s) copied\r\n", {}},
      {"a read-only destination",
       [](sim::SimMachine& sim) { sim.files.set_read_only("C:\\WORK\\LIVE\\B.TXT"); },
       "COPY NEW\\B.TXT LIVE", interpreter::Ran::failed,
       "Access denied - LIVE\\B.TXT\r\n        0 file(s) copied\r\n", {}},
      {"a file onto itself", [](sim::SimMachine&) {}, "COPY live\\b.txt LIVE\\B.TXT",
       interpreter::Ran::failed, "File cannot be copied onto itself\r\n        0 file(s) copied\r\n",
       {}},
      {"a source directory gone once listed",
       [](sim::SimMachine& sim) {
         // The names are already collected when the directory goes, so the copy fails on the first
         // of them, A.TXT. The hook's reference is to sim_ itself and outlives this lambda's call.
         sim.host_files.after(sim::HostCall::list_directory, "C:\\WORK\\NEW",
                              [&sim] { sim.files.remove("C:\\WORK\\NEW"); });
       },
       "COPY NEW\\*.TXT LIVE", interpreter::Ran::failed,
       "File not found - NEW\\A.TXT\r\n        0 file(s) copied\r\n",
       {{"NEW\\A.TXT", ""}, {"NEW\\B.TXT", ""}, {"NEW\\C.TXT", ""}}},
      {"a delete of three", [](sim::SimMachine&) {}, "DEL NEW\\*.*", interpreter::Ran::done, "",
       {{"NEW\\A.TXT", ""}, {"NEW\\B.TXT", ""}, {"NEW\\C.TXT", ""}}},
      {"a directory gone once listed",
       [](sim::SimMachine& sim) {
         // With every listed file gone, nothing is deleted and the command fails, naming no file.
         sim.host_files.after(sim::HostCall::list_directory, "C:\\WORK\\NEW",
                              [&sim] { sim.files.remove("C:\\WORK\\NEW"); });
       },
       "ERASE NEW\\*.TXT", interpreter::Ran::failed, "File not found\r\n",
       {{"NEW\\A.TXT", ""}, {"NEW\\B.TXT", ""}, {"NEW\\C.TXT", ""}}},
      {"a file removed by another program once listed",
       [](sim::SimMachine& sim) {
         // Unlike the case above, A.TXT and C.TXT are still there to delete, so the missing B.TXT
         // is passed over in silence and the command succeeds.
         sim.host_files.after(sim::HostCall::list_directory, "C:\\WORK\\NEW",
                              [&sim] { sim.files.remove("C:\\WORK\\NEW\\B.TXT"); });
       },
       "DEL NEW\\*.TXT", interpreter::Ran::done, "",
       {{"NEW\\A.TXT", ""}, {"NEW\\B.TXT", ""}, {"NEW\\C.TXT", ""}}},
      {"a delete refused",
       [](sim::SimMachine& sim) {
         // A.TXT is deleted before the refusal and C.TXT stays, because the command stops at
         // B.TXT.
         sim.host_files.fail(sim::HostCall::remove_file, "C:\\WORK\\NEW\\B.TXT", Step::removing,
                             EACCES);
       },
       "DEL NEW\\*.TXT", interpreter::Ran::failed, "Access denied - NEW\\B.TXT\r\n",
       {{"NEW\\A.TXT", ""}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Must precede arm(), as a new machine would lose the failures and hooks set on the old one.
    start();
    c.arm(sim_);
    std::ostringstream out;
    EXPECT_EQ(interpreter::run_command_line(c.line, sim_.host_files, out), c.ran);
    EXPECT_EQ(out.str(), c.output);
    Files expected = kStart;
    for (const auto& [name, bytes] : c.changes) {
      if (bytes.empty()) {
        expected.erase(name);
      } else {
        expected[name] = bytes;
      }
    }
    // Comparing the whole map also catches a stray file or a change to a source.
    EXPECT_EQ(files(), expected);
  }
}

TEST_F(SimulatedCommandTest, ThePromptNamesTheCurrentDirectory) {
  // Set as "Live" but expected in the prompt as LIVE.
  sim_.files.set_current_directory('C', "WORK\\Live");
  std::istringstream in("del b.txt\r\nexit\r\n");
  std::ostringstream out;
  EXPECT_EQ(interpreter::run_prompt_loop(sim_.host_files, in, out, true), 0);
  // The lines read are echoed after the prompt. DEL prints nothing itself, so only the blank line
  // that follows a command appears; exit gets none.
  EXPECT_EQ(out.str(), "C:\\WORK\\LIVE>del b.txt\r\n\r\nC:\\WORK\\LIVE>exit\r\n");
  EXPECT_FALSE(sim_.files.exists("C:\\WORK\\LIVE\\B.TXT"));
}

}  // namespace
}  // namespace pellix::testing
