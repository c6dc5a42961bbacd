#pragma once
// Copies one file over another so that nobody ever sees half of it, through the
// platform's one file replacement (host/host_files.h): a destination the
// user may not replace is refused, a replaced one keeps its permissions and owner,
// and on any failure the destination is left as it was.
#include <string>

#include "host/host_files.h"

namespace pellix::interpreter {

struct FileName {
  std::string host_path;
  std::string dos_name;  // for messages
};

// Raises CommandError with the line that says what went wrong.
void copy_file_replacing(host::HostFiles& host, const FileName& source, const FileName& target);

}  // namespace pellix::interpreter
