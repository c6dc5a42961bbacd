#pragma once
// The command runner: hands one command line to the command interpreter as a
// child program, with the system stepped aside while it runs, and takes the
// screen, the vectors and the memory back afterwards.
#include <optional>
#include <string>
#include <string_view>

#include "host/process.h"
#include "textio/command_line.h"
#include "textio/failure.h"
#include "textio/system_hooks.h"
#include "textio/text_screen.h"

namespace pellix {

inline constexpr const char* kDefaultInterpreter = "\\COMMAND.COM";
// What the system keeps of its memory block while a command runs: 64 KiB.
inline constexpr uint32_t kParagraphsInUse = 0x1000;

// The command tail of `command_line`; raises 5 for a line longer than
// kMaxCommandLine or with a byte that refused_in_command_line names.
host::CommandTail command_tail(std::string_view command_line);

// The value of the first entry that starts exactly with "COMSPEC=", or "\COMMAND.COM".
std::string interpreter_path(const std::vector<std::string>& environment);

// What a refused resize of the program's memory block ends the program with:
// "DOS memory-arena error" for damaged memory-control blocks, else "Far heap corrupt".
ErrorCode resize_refusal_code(uint16_t error);

// The interpreter that a command line could not be started with.
struct FailedStart {
  std::string path;          // as the environment named it, or the default
  host::StartFailure host;   // the name the host tried, and why it refused
};

class CommandRunner {
 public:
  CommandRunner(host::Process& process, SystemHooks& hooks, TextScreen& screen)
      : process_(process), hooks_(hooks), screen_(screen) {}

  // Runs the command line and returns once the child has ended.
  void run(std::string_view command_line);

  // The interpreter that the latest command line failed for, when run raised for
  // that: for what the run then says of its failure.
  const std::optional<FailedStart>& failed_start() const { return failed_start_; }

 private:
  host::LoadRequest load_request(const host::CommandTail& tail);
  uint32_t shrink_memory();
  void grow_memory(uint32_t given_back);

  host::Process& process_;
  SystemHooks& hooks_;
  TextScreen& screen_;
  std::optional<FailedStart> failed_start_;
};

}  // namespace pellix
