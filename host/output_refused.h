#pragma once
// The line a program says on standard error when standard output refuses what it
// printed (a full disk, /dev/full, a closed pipe).
#include <string>
#include <string_view>

namespace pellix::host {

// "PROGRAM: cannot write standard output: No space left on device", the reason
// being the host's for its error number `error`, left out when `error` is 0; no
// line end.
std::string output_refused_line(std::string_view program, int error);

}  // namespace pellix::host
