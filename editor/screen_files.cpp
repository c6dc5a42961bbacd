/*
 * Looks up screens and directories on the host by their DOS names and compares file contents.
 * Names go through the DOS path resolver first, and only the host path it finds is examined.
 */
#include "editor/screen_files.h"

#include <cstring>

#include "host/posix/dos_path.h"
#include "host/posix/host_files.h"

namespace pellix::editor {

ScreenFile find_screen(const std::string& directory, const std::string& name) {
  const posix::HostPath found = posix::resolve_dos_path(directory + "\\" + name, false);
  // A failed lookup gives the default result: nothing present and an empty host path.
  if (found.error != 0) return {};
  const posix::PathFacts facts = posix::look_at(found.path);
  return {facts.exists() && !facts.directory, facts.directory, found.path};
}

// Reads both files whole into memory. `problem` is set only on failure and does not tell which of
// the two failed.
std::optional<bool> same_bytes(const std::string& host_path, const std::string& other,
                               std::string& problem) {
  try {
    return posix::read_whole_file(host_path) == posix::read_whole_file(other);
  } catch (const posix::HostError& error) {
    problem = std::strerror(error.error());
    return std::nullopt;
  }
}

bool directory_exists(const std::string& directory) {
  const posix::HostPath found =
      posix::resolve_dos_path(directory.empty() ? "\\" : directory, false);
  return found.error == 0 && posix::look_at(found.path).directory;
}

}  // namespace pellix::editor
