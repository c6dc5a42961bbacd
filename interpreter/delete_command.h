#pragma once
// DEL path and ERASE path: removes the file, or the files whose names match the
// wildcards of the last component. Never a directory, even one named outright.
#include <string>
#include <vector>

#include "host/host_files.h"

namespace pellix::interpreter {

// Prints nothing when it removed what was named; raises CommandError otherwise.
void run_delete(host::HostFiles& host, const std::vector<std::string>& arguments);

}  // namespace pellix::interpreter
