#pragma once
// What a program prints on standard output in place of its work (its usage, its
// version), and the line it says when standard output refuses what it printed (a
// full disk, /dev/full): a program that cannot say what it was asked to say has
// failed, and says so on standard error.
#include <string>
#include <string_view>

namespace pellix::posix {

// Writes `text` whole to descriptor 1; gives 0, or the host's error (errno) of
// the write that failed.
int write_standard_output(std::string_view text);

// Writes `text` as the whole of what `program` prints; gives its exit status: 0,
// or 1 once output_refused_line has been said on standard error.
int print_only(std::string_view program, std::string_view text);

// "PROGRAM: cannot write standard output: No space left on device", without the
// reason when `error` is 0; no line end.
std::string output_refused_line(std::string_view program, int error);

}  // namespace pellix::posix
