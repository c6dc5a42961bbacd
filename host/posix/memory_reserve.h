#pragma once
// Memory held back from the program's start for the moment an allocation fails.
// That failure gives it back and is then thrown as std::bad_alloc, so that the
// exception itself, the report of the failure and the program's end have room:
// without it, under a tight memory limit (ulimit -v, LimitAS=), even the
// exception could not be made (the C++ runtime's own emergency store is taken
// before main and is empty when that failed), and the program would end in an
// abort and a core instead of saying what happened.
#include <string_view>

namespace pellix::posix {

// Takes the reserve and arms the allocation failure that gives it back; false
// when not even the reserve can be had, and the program must end at once with
// what a fixed text can say. Called first thing in main().
bool take_memory_reserve();

// Gives the reserve back without failing, for a host call that the host refused
// for want of memory (ENOMEM): the failure that follows has room to be handled.
void give_back_memory_reserve();

// "PROGRAM: out of memory" on standard error, made without allocating; gives 1,
// the exit status of a program that could not do what it was asked.
int say_out_of_memory(std::string_view program);

}  // namespace pellix::posix
