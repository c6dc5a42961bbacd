#pragma once
// Copies one file over another so that nobody ever sees half of it: the bytes go
// to a temporary file beside the target, which is flushed to the disk and then
// renamed over the target. On any failure the temporary is removed and the target
// is left as it was.
#include <string>

namespace pellix::interpreter {

struct FileName {
  std::string host_path;
  std::string dos_name;  // for messages
};

// Raises CommandError with the line that says what went wrong.
void copy_file_replacing(const FileName& source, const FileName& target);

}  // namespace pellix::interpreter
