// The watch over the simulated machine's calls, on which the fault sweeps rest:
// each call a fault can hit is told with the number a fault armed at the start
// hits it by, and a watch that throws ends a run before the call is carried out.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "host/sim/sim_machine.h"

namespace pellix::testing {
namespace {

using host::Access;
using host::SeekFrom;
using sim::Call;
using sim::ProcessCall;

struct Over {};

class Notes final : public sim::CallWatch {
 public:
  void any_call() override {
    if (++calls > budget) throw Over{};
  }
  void file_call(const sim::FileCallNote& c) override {
    files.push_back(c.line + " #" + std::to_string(c.nth) + " bytes#" +
                    std::to_string(c.nth_with_bytes) + " handle " + std::to_string(c.handle) +
                    (c.access ? " access " + std::to_string(static_cast<int>(*c.access)) : "") +
                    (c.count > 0 && c.data
                         ? " data " + std::string(reinterpret_cast<const char*>(c.data), c.count)
                         : ""));
  }
  void file_refused() override { files.back() += " refused"; }
  void process_call(const sim::ProcessCallNote& c) override {
    processes.push_back(c.line + " #" + std::to_string(c.nth));
  }

  int calls = 0;
  int budget = 1000;
  std::vector<std::string> files;
  std::vector<std::string> processes;
};

// A few calls of each service; gives the handle it opened.
void some_calls(sim::SimMachine& sim) {
  const uint8_t bytes[] = {'a', 'b'};
  sim.files.current_drive();
  const uint16_t h = sim.files.create("C:\\A.TXT").value;
  sim.files.write(h, bytes, 2);
  sim.files.write(h, bytes, 0);
  sim.files.extended_error();
  sim.files.open("C:\\NONE.TXT", Access::read);
  sim.files.seek(h, 0, SeekFrom::start);
  sim.files.write(h, bytes + 1, 1);
  sim.process.resize_memory_block(0x1000);
  sim.process.execute("C:\\COMMAND.COM", {});
  sim.process.resize_memory_block(0x2000);
  sim.console.direct_output('x');
  sim.files.close(h);
}

TEST(SimWatchTest, EveryCallAFaultCanHitIsToldWithTheNumberItIsHitBy) {
  sim::SimMachine sim;
  Notes notes;
  sim.watch(&notes);
  some_calls(sim);
  EXPECT_EQ(notes.files, (std::vector<std::string>{
                             "create C:\\A.TXT #1 bytes#0 handle 0",
                             "write 5 2 #2 bytes#1 handle 5 data ab",
                             "write 5 0 #3 bytes#0 handle 5",
                             "open C:\\NONE.TXT read #4 bytes#0 handle 0 access 0 refused",
                             "seek 5 0 start #5 bytes#0 handle 5",
                             "write 5 1 #6 bytes#2 handle 5 data b",
                             "close 5 #7 bytes#0 handle 5",
                         }));
  EXPECT_EQ(
      notes.processes,
      (std::vector<std::string>{"resize 4096 #1", "execute C:\\COMMAND.COM #1", "resize 8192 #2"}));
  // Every call of the three services: the files' and the process's, and the console's write.
  EXPECT_EQ(static_cast<uint64_t>(notes.calls), sim.files.calls() + sim.process.calls() + 1);

  // A fault armed at the start for the number a call was told with hits that call.
  for (const auto& [nth, fault, kind, line] :
       {std::tuple{5, sim::Fault::platform_error(5), std::optional<Call>{}, "seek 5 0 start"},
        std::tuple{2, sim::Fault::short_write(0), std::optional{Call::write}, "write 5 1"}}) {
    sim::SimMachine again;
    again.files.fail_call(nth, fault, kind);
    std::vector<std::string> hit;
    struct Hits final : sim::CallWatch {
      std::vector<std::string>& hit;
      explicit Hits(std::vector<std::string>& h) : hit(h) {}
      void file_call(const sim::FileCallNote& c) override { hit.push_back(c.line); }
      void file_refused() override { hit.back() += " refused"; }
    } hits(hit);
    again.watch(&hits);
    some_calls(again);
    EXPECT_EQ(again.files.faults_fired(), 1) << line;
    if (fault.effect == sim::Fault::Effect::error) {
      EXPECT_NE(std::find(hit.begin(), hit.end(), std::string(line) + " refused"), hit.end());
    } else {
      EXPECT_EQ(again.files.file_bytes("C:\\A.TXT"), "ab") << "the second write stored nothing";
    }
  }
}

TEST(SimWatchTest, AWatchThatThrowsEndsTheRunBeforeTheCallIsCarriedOut) {
  sim::SimMachine sim;
  Notes notes;
  notes.budget = 2;  // the third call throws: the write that carries bytes
  sim.watch(&notes);
  EXPECT_THROW(some_calls(sim), Over);
  EXPECT_EQ(sim.files.trace(), (std::vector<std::string>{"current_drive", "create C:\\A.TXT"}));
  EXPECT_EQ(sim.files.file_bytes("C:\\A.TXT"), "");

  sim.watch(nullptr);
  sim.files.write(5, reinterpret_cast<const uint8_t*>("z"), 1);
  EXPECT_EQ(sim.files.file_bytes("C:\\A.TXT"), "z") << "no watch, no throw";
  EXPECT_EQ(notes.calls, 3);
}

}  // namespace
}  // namespace pellix::testing
