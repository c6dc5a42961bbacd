#pragma once
// Replacing a file so that a run, or a power cut, never meets half of it, through
// the platform's one file replacement (host/posix/replace_file.h).
#include <string_view>

namespace pellix::editor {

// Replaces the file `name` of the current directory, found without regard to case
// as a run finds it, or creates it under that name. A file the user may not write,
// or another user's (unless the user is root), is refused. The file keeps its
// permissions and owner. Raises FileProblem when it cannot.
void replace_file(std::string_view name, std::string_view content);

}  // namespace pellix::editor
