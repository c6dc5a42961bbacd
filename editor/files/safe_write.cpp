#include "editor/files/safe_write.h"

#include <cstring>
#include <optional>
#include <string>
#include <utility>

#include "editor/edit_error.h"

namespace pellix::editor {

namespace {

using host::HostError;

[[noreturn]] void cannot(std::string_view name, const std::string& why, std::string owner = {}) {
  throw FileProblem{std::string(name) + ": cannot be written (" + why + ")", std::move(owner)};
}

// Another user's file: who owns it, so that the message says whom to ask or to
// edit it as, and a read-only one is not taken for it.
[[noreturn]] void not_owned(host::HostFiles& host, std::string_view name,
                            const std::string& host_path) {
  const std::optional<host::FileOwner> owner = host.owner_of(host_path);
  if (!owner) cannot(name, "it belongs to another user");
  if (owner->name.empty()) {
    const std::string id = std::to_string(owner->id);
    cannot(name, "it belongs to the user " + id, "#" + id);
  }
  cannot(name, "it belongs to " + owner->name, owner->name);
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

void replace_file(host::HostFiles& host, std::string_view name, const std::string& host_path,
                  std::string_view content) {
  try {
    host.replace_file(host_path, content, 0666);
  } catch (const HostError& error) {
    if (error.step() == HostError::Step::target_not_owned) not_owned(host, name, host_path);
    cannot(name, why_not(error));
  }
}

}  // namespace pellix::editor
