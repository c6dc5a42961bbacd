#pragma once
// COPY source [destination]: copies the file or files the source names into the
// destination directory under their own names, or onto the destination file;
// without a destination, into the current directory.
#include <ostream>
#include <string>
#include <vector>

#include "host/host_files.h"

namespace pellix::interpreter {

// Prints the count of files copied; raises CommandError, whose closing line is
// that count, when it cannot copy them all.
void run_copy(host::HostFiles& host, const std::vector<std::string>& arguments, std::ostream& out);

}  // namespace pellix::interpreter
