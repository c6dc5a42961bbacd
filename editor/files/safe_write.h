#pragma once
// Replacing a file so that a run, or a power cut, never meets half of it, through
// the platform's one file replacement (host/host_files.h).
#include <string>
#include <string_view>

#include "host/host_files.h"

namespace pellix::editor {

// Replaces the file at `host_path`, the file `name` of the current directory as a
// run finds it, or creates it there. A file the user may not write, or another
// user's (unless the user is root), is refused. The file keeps its permissions and
// owner. Raises FileProblem, naming `name`, when it cannot: for another user's
// file, with its owner.
void replace_file(host::HostFiles& host, std::string_view name, const std::string& host_path,
                  std::string_view content);

}  // namespace pellix::editor
