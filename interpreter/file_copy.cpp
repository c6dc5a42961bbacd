#include "interpreter/file_copy.h"

#include <cerrno>
#include <memory>

#include "interpreter/command_error.h"

namespace pellix::interpreter {

namespace {

using host::HostError;

// The line for a failure of the copy, about the file it concerns.
CommandError copy_error(const HostError& error, const FileName& source, const FileName& target) {
  using Step = HostError::Step;
  switch (error.step()) {
    case Step::opening_source:
    case Step::reading_source:
      return CommandError(os_error_message(error.error(), source.dos_name));
    case Step::target_read_only:
    case Step::target_not_owned:
    case Step::target_not_a_file:
    case Step::foreign_link:
      return CommandError("Access denied - " + target.dos_name);
    default:
      // A missing target is no failure; a missing directory is.
      return CommandError(
          os_error_message(error.error() == ENOENT ? ENOTDIR : error.error(), target.dos_name));
  }
}

}  // namespace

void copy_file_replacing(host::HostFiles& host, const FileName& source, const FileName& target) {
  try {
    const std::unique_ptr<host::InputFile> input = host.open_input(source.host_path);
    if (!input->regular()) throw CommandError("Not a regular file - " + source.dos_name);
    const host::PathFacts old = host.look_at(target.host_path);
    if (old.exists() && old.identity == input->identity()) {
      throw CommandError("File cannot be copied onto itself");
    }
    // A new file takes the source's permissions, as the umask allows.
    host.replace_file(target.host_path, *input, input->permissions() & 0777);
  } catch (const HostError& error) {
    throw copy_error(error, source, target);
  }
}

}  // namespace pellix::interpreter
