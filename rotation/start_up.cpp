/*
 * Checks the platform before changing anything, then takes over the hooks and finally the memory;
 * the first condition met ends the sequence.
 */
#include "rotation/start_up.h"

#include "host/files.h"
#include "textio/command_runner.h"

namespace pellix {

namespace {

// All the memory the platform can give, for the program's own block.
ErrorCode take_all_memory(host::Process& process) {
  // 0xFFFF paragraphs is the largest size that can be asked for; the refusal reports what is
  // available, and the second request asks for exactly that.
  host::MemoryOutcome all = process.resize_memory_block(0xFFFF);
  if (all.error == host::dos_error::not_enough_memory) {
    all = process.resize_memory_block(all.available);
  }
  if (all.error != 0) return resize_refusal_code(all.error);
  if (process.memory_block_size() < kParagraphsInUse) return code::out_of_memory_at_start;
  return 0;
}

}  // namespace

ErrorCode start_up(RunContext& run) {
  host::Process& process = run.machine.process;
  const host::DosVersion version = process.version();
  if (version.major < 2) return code::dos_version_below_2;
  if (version < host::DosVersion{2, 10}) return code::requires_dos_2_10;
  if (!run.hooks.take_over()) return code::out_of_memory_at_start;
  return take_all_memory(process);
}

}  // namespace pellix
