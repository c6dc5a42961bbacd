#pragma once
// What a program prints on standard output in place of its work (its usage, its
// version): a program that cannot say what it was asked to say has failed, and
// says so on standard error (host/output_refused.h).
#include <string>
#include <string_view>

#include "host/output_refused.h"

namespace pellix::posix {

// Writes `text` whole to descriptor 1; gives 0, or the host's error (errno) of
// the write that failed.
int write_standard_output(std::string_view text);

// Writes `text` as the whole of what `program` prints; gives its exit status: 0,
// or 1 once output_refused_line has been said on standard error.
int print_only(std::string_view program, std::string_view text);

using host::output_refused_line;

}  // namespace pellix::posix
