#include "host/posix/memory_reserve.h"

#include <cstdio>
#include <cstdlib>
#include <new>

namespace pellix::posix {

namespace {

// Enough for a failure's exception, the words of its report, the error report
// file's opening (a directory read, a file record) and a final frame for the
// terminal, with room to spare. Above malloc's mapping threshold, so that it is
// address space that is held, not pages, and its return is whole.
constexpr std::size_t kReserveSize = 256 * 1024;

void* reserve = nullptr;

// The first allocation that fails gives the reserve back and fails: the failure
// is thrown with the room it needs to be handled. Later ones fail plainly.
void give_back_reserve_and_fail() {
  give_back_memory_reserve();
  throw std::bad_alloc();
}

}  // namespace

void give_back_memory_reserve() {
  std::free(reserve);
  reserve = nullptr;
  std::set_new_handler(nullptr);
}

bool take_memory_reserve() {
  if (reserve == nullptr) reserve = std::malloc(kReserveSize);
  if (reserve == nullptr) return false;
  std::set_new_handler(give_back_reserve_and_fail);
  return true;
}

int say_out_of_memory(std::string_view program) {
  std::fprintf(stderr, "%.*s: out of memory\n", static_cast<int>(program.size()), program.data());
  return 1;
}

}  // namespace pellix::posix
