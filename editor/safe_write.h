#pragma once
// Replacing a file so that a run, or a power cut, never meets half of it: the new
// content goes into a new file beside the old one, is written out to the disk, and
// is renamed over the old one.
#include <string_view>

namespace pellix::editor {

// Replaces the file `name` of the current directory, found without regard to case
// as a run finds it, or creates it under that name. The file keeps its permissions
// and, where the host allows, its owner. Raises FileProblem when it cannot.
void replace_file(std::string_view name, std::string_view content);

}  // namespace pellix::editor
