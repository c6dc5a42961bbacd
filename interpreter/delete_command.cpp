#include "interpreter/delete_command.h"

#include <unistd.h>

#include <cerrno>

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
  for (const SelectedFile& file : selection.files) {
    // unlink, unlike remove, never takes a directory that appeared meanwhile.
    if (unlink(file.host_path.c_str()) != 0) {
      throw CommandError(os_error_message(errno, file.dos_name));
    }
  }
}

}  // namespace pellix::interpreter
