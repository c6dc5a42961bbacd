/*
 * Looks up screens and directories on the host and compares their bytes, turning a failed lookup
 * into a default result and a failed read into an empty one with its reason.
 */
#include "editor/plan/screen_files.h"

#include <cstring>

namespace pellix::editor {

ScreenFile find_screen(host::HostFiles& host, const std::string& directory,
                       const std::string& name) {
  const host::HostPath found = host.resolve(directory + "\\" + name, false);
  if (found.error != 0) return {};
  const host::PathFacts facts = host.look_at(found.path);
  return {facts.exists() && !facts.directory, facts.directory, found.path};
}

std::optional<bool> same_bytes(host::HostFiles& host, const std::string& host_path,
                               const std::string& other, std::string& problem) {
  // Either read may throw. The empty result keeps that apart from false, which means that both
  // files were read and differ.
  try {
    return host.read_whole_file(host_path) == host.read_whole_file(other);
  } catch (const host::HostError& error) {
    problem = std::strerror(error.error());
    return std::nullopt;
  }
}

bool directory_exists(host::HostFiles& host, const std::string& directory) {
  const host::HostPath found = host.resolve(directory.empty() ? "\\" : directory, false);
  return found.error == 0 && host.look_at(found.path).directory;
}

}  // namespace pellix::editor
