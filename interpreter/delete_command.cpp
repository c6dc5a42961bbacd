/*
 * Checks the arguments, resolves the path to a list of files and only then removes them one by
 * one, so a refused path deletes nothing.
 */
#include "interpreter/delete_command.h"

#include "host/posix/host_files.h"
#include "interpreter/command_error.h"
#include "interpreter/file_selection.h"

namespace pellix::interpreter {

void run_delete(const std::vector<std::string>& arguments) {
  if (arguments.empty()) throw CommandError("Required parameter missing");
  if (arguments.size() > 1) throw CommandError("Too many parameters - " + arguments[1]);
  const std::string& path = arguments[0];
  const Selection selection = select_files(path);
  using Names = Selection::Names;
  if (selection.names == Names::missing_directory) throw CommandError("Path not found - " + path);
  if (selection.names == Names::directory) throw CommandError("Access denied - " + path);
  if (selection.files.empty()) throw CommandError("File not found");
  // The first failure ends the loop without undoing earlier removals: if the second of three
  // fails, the first is gone and the third remains.
  for (const SelectedFile& file : selection.files) {
    try {
      posix::remove_file(file.host_path);
    } catch (const posix::HostError& error) {
      throw CommandError(os_error_message(error.error(), file.dos_name));
    }
  }
}

}  // namespace pellix::interpreter
