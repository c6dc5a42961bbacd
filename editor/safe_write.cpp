#include "editor/safe_write.h"

#include <cstring>
#include <string>

#include "editor/edit_error.h"
#include "host/posix/replace_file.h"

namespace pellix::editor {

namespace {

using posix::HostError;

[[noreturn]] void cannot(std::string_view name, const std::string& why) {
  throw FileProblem{std::string(name) + ": cannot be written (" + why + ")"};
}

// Why the replacement failed, in the editor's words: a refusal says why, any
// other failure what was being done and the host's reason.
std::string why_not(const HostError& error) {
  using Step = HostError::Step;
  struct Words {
    Step step;
    const char* text;
    bool refusal;
  };
  static constexpr Words kWords[] = {
      {Step::target_read_only, "it is read-only", true},
      {Step::target_not_owned, "it belongs to another user", true},
      {Step::target_not_a_file, "it is not a regular file", true},
      {Step::foreign_link,        "it is a symbolic link owned by another user", true},
      {Step::creating, "creating a new file beside it", false},
      {Step::keeping_mode, "keeping its permissions", false},
      {Step::writing, "writing", false},
      {Step::syncing, "writing out to the disk", false},
      {Step::putting_in_place, "renaming the new file over it", false},
  };
  for (const Words& words : kWords) {
    if (words.step != error.step()) continue;
    if (words.refusal) return words.text;
    return std::string(words.text) + ": " + std::strerror(error.error());
  }
  return std::string("looking at it: ") + std::strerror(error.error());
}

}  // namespace

// Only HostError is translated; any other exception passes through unchanged.
void replace_file(std::string_view name, const std::string& host_path, std::string_view content) {
  try {
    posix::replace_file(host_path, content, 0666);
  } catch (const HostError& error) {
    cannot(name, why_not(error));
  }
}

}  // namespace pellix::editor
