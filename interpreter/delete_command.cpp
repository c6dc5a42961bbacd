#include "interpreter/delete_command.h"

#include <cerrno>
#include <optional>

#include "interpreter/command_error.h"
#include "interpreter/file_selection.h"

namespace pellix::interpreter {

void run_delete(host::HostFiles& host, const std::vector<std::string>& arguments) {
  if (arguments.empty()) throw CommandError("Required parameter missing");
  if (arguments.size() > 1) throw CommandError("Too many parameters - " + arguments[1]);
  const std::string& path = arguments[0];
  const Selection selection = select_files(host, path);
  using Names = Selection::Names;
  if (selection.names == Names::missing_directory) throw CommandError("Path not found - " + path);
  if (selection.names == Names::directory) throw CommandError("Access denied - " + path);
  if (selection.files.empty()) throw CommandError("File not found");
  // Only regular files that may be written go. A FIFO, a socket, a device node or
  // a read-only file that a wildcard matches stays, the files beside it go all
  // the same, and the first one kept is named at the end. A file that another
  // program removed since the listing is gone as asked: the rest still go.
  using Step = host::HostError::Step;
  std::optional<std::string> kept;
  bool removed = false;
  for (const SelectedFile& file : selection.files) {
    try {
      host.remove_file(file.host_path);
      removed = true;
    } catch (const host::HostError& error) {
      if (error.step() == Step::removing && error.error() == ENOENT) continue;
      if (error.step() != Step::target_not_a_file && error.step() != Step::target_read_only) {
        throw CommandError(os_error_message(error.error(), file.dos_name));
      }
      if (!kept) kept = file.dos_name;
    }
  }
  if (kept) throw CommandError("Access denied - " + *kept);
  if (!removed) throw CommandError("File not found");
}

}  // namespace pellix::interpreter
