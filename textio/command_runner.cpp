/*
 * Runs one command line through the command interpreter and puts the program back in place
 * afterwards. run() checks the line and finds the interpreter before it gives anything up, then
 * steps aside, starts the child and takes everything back in a fixed order. What shrink_memory
 * returns is what grow_memory later asks for. A failed start is reported only after the system is
 * whole again.
 */
#include "textio/command_runner.h"

#include "host/files.h"

#include <algorithm>

#include "textio/failure.h"

namespace pellix {

namespace {

namespace dos_error = host::dos_error;

[[noreturn]] void raise_resize_refusal(uint16_t error) { raise(resize_refusal_code(error)); }

}  // namespace

ErrorCode resize_refusal_code(uint16_t error) {
  return error == dos_error::memory_blocks_damaged ? code::dos_memory_arena_error
                                                   : code::far_heap_corrupt;
}

host::CommandTail command_tail(std::string_view command_line) {
  if (command_line.size() > kMaxCommandLine) raise(code::illegal_function_call);
  if (std::any_of(command_line.begin(), command_line.end(), [](char ch) {
        return refused_in_command_line(static_cast<unsigned char>(ch));
      })) {
    raise(code::illegal_function_call);
  }
  host::CommandTail tail;
  auto& b = tail.bytes;
  if (command_line.empty()) {
    b[0] = 0;
    b[1] = '\r';
    return tail;
  }
  // The length counts "/C " and the line but not the carriage return: "DIR" gives 6, with the text
  // in bytes 4 to 6 and the return in byte 7.
  b[0] = static_cast<uint8_t>(3 + command_line.size());
  b[1] = '/';
  b[2] = 'C';
  b[3] = ' ';
  std::copy(command_line.begin(), command_line.end(), b.begin() + 4);
  b[4 + command_line.size()] = '\r';
  return tail;
}

std::string interpreter_path(const std::vector<std::string>& environment) {
  for (const std::string& entry : environment) {
    // An entry shorter than eight characters simply compares unequal.
    if (entry.compare(0, 8, "COMSPEC=") == 0) return entry.substr(8);
  }
  return kDefaultInterpreter;
}

// The file control blocks as the parse service fills them from the command
// line: the first block twice, the second going on where the first stopped.
host::LoadRequest CommandRunner::load_request(const host::CommandTail& tail) {
  // For "DIR" the text parsed below is "DIR" and the carriage return; for an empty line it is the
  // zero length byte and the return.
  host::LoadRequest request;
  request.tail = tail;
  // The parse starts at the command line's first character, or at the length
  // byte when there is none.
  const std::string text(tail.bytes.begin() + (tail.length() == 0 ? 0 : 4),
                         tail.bytes.begin() + 1 + tail.length() + 1);
  size_t at = 0;
  const uint8_t first =
      process_.parse_file_name(text, at, host::parse_flag::skip_separators, request.first);
  const uint8_t second = process_.parse_file_name(text, at, first, request.first);
  process_.parse_file_name(text, at, second, request.second);
  return request;
}

uint32_t CommandRunner::shrink_memory() {
  const uint32_t held = process_.memory_block_size();
  // A block already small enough is left alone, and the 0 returned makes grow_memory do nothing.
  if (held <= kParagraphsInUse) return 0;
  const host::MemoryOutcome shrunk = process_.resize_memory_block(kParagraphsInUse);
  if (shrunk.error != 0) raise_resize_refusal(shrunk.error);
  return held - kParagraphsInUse;
}

void CommandRunner::grow_memory(uint32_t given_back) {
  if (given_back == 0) return;
  const uint32_t now = process_.memory_block_size();
  const host::MemoryOutcome grown = process_.resize_memory_block(now + given_back);
  if (grown.error == 0) return;
  // Only a plain shortage is worth a second try with the size the refusal reported.
  if (grown.error != dos_error::not_enough_memory) raise_resize_refusal(grown.error);
  // Take as much as the platform can give.
  const host::MemoryOutcome most = process_.resize_memory_block(grown.available);
  if (most.error == dos_error::memory_blocks_damaged) raise_resize_refusal(most.error);
  if (most.error != 0) raise(code::out_of_memory);
}

void CommandRunner::run(std::string_view command_line) {
  failed_start_.reset();
  // Both steps come before the hooks, so a refused line leaves memory, vectors and screen
  // untouched.
  const host::CommandTail tail = command_tail(command_line);
  const std::string path = interpreter_path(process_.environment());

  hooks_.give_up_reserve();
  const uint32_t given_back = shrink_memory();
  hooks_.restore_break_setting();
  hooks_.put_back_vectors();
  screen_.hand_over();

  // The error is kept, not raised, until the hooks, screen and memory are back.
  const uint16_t error = process_.execute(path, load_request(tail));

  hooks_.install_arithmetic_support();
  hooks_.install_keyboard_and_timer();
  screen_.take_back();
  hooks_.install_error_handlers_and_break_off();
  grow_memory(given_back);
  if (!hooks_.allocate_reserve()) raise(code::out_of_memory);

  if (error == 0) return;
  // Reached only if the memory came back; an error raised above leaves this empty.
  failed_start_ = FailedStart{path, process_.start_failure()};
  raise(error == dos_error::not_enough_memory ? code::out_of_memory : code::illegal_function_call);
}

}  // namespace pellix
