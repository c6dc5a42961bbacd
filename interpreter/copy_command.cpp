#include "interpreter/copy_command.h"

#include "interpreter/command_error.h"
#include "interpreter/dos_name.h"
#include "interpreter/dos_output.h"
#include "interpreter/file_copy.h"
#include "interpreter/file_selection.h"

namespace pellix::interpreter {

namespace {

std::string count_line(size_t copied) {
  return "        " + std::to_string(copied) + " file(s) copied";
}

// Where the files go: into a directory under their own names, or onto one file.
struct Destination {
  bool directory = false;
  std::string dos_name;
  std::string host_path;  // of the file, when not a directory
};

Destination find_destination(host::HostFiles& host, const std::string& dos_name) {
  const host::HostPath found = host.resolve(dos_name, true);
  if (found.error != 0) throw CommandError("Path not found - " + dos_name);
  // Another user's link is followed to no file and into no directory.
  if (host.foreign_link(found.path)) {
    throw CommandError("Access denied - " + dos_name);
  }
  const host::PathFacts facts = host.look_at(found.path);
  const bool exists = facts.exists();
  if (facts.directory) return {true, dos_name, {}};
  const std::string last = split_dos_name(dos_name).last;
  // A name that ends with a separator promises a directory.
  if (dos_name.empty() || last.empty()) throw CommandError("Path not found - " + dos_name);
  if (!exists && !valid_new_name(last)) throw CommandError("Invalid file name - " + dos_name);
  return {false, dos_name, found.path};
}

FileName target_for(host::HostFiles& host, const Destination& destination,
                    const SelectedFile& file) {
  if (!destination.directory) return {destination.host_path, destination.dos_name};
  const std::string dos_name = join_dos_name(destination.dos_name, file.name);
  // The entry that differs only in case is the one replaced, as DOS would see it.
  const host::HostPath found = host.resolve(dos_name, true);
  if (found.error != 0) throw CommandError("Path not found - " + dos_name);
  return {found.path, dos_name};
}

}  // namespace

void run_copy(host::HostFiles& host, const std::vector<std::string>& arguments, std::ostream& out) {
  if (arguments.empty()) throw CommandError("Required parameter missing");
  if (arguments.size() > 2) throw CommandError("Too many parameters - " + arguments[2]);
  const std::string& source = arguments[0];
  size_t copied = 0;
  try {
    Selection selection = select_files(host, source);
    // A directory as the source stands for every file in it.
    if (selection.names == Selection::Names::directory)
      selection = select_files(host, join_dos_name(source, "*"));
    if (selection.files.empty()) throw CommandError("File not found - " + source);
    const Destination destination =
        find_destination(host, arguments.size() > 1 ? arguments[1] : "");
    if (!destination.directory && selection.files.size() > 1) {
      throw CommandError("Cannot copy several files onto one file - " + destination.dos_name);
    }
    for (const SelectedFile& file : selection.files) {
      copy_file_replacing(host, {file.host_path, file.dos_name},
                          target_for(host, destination, file));
      ++copied;
    }
  } catch (const CommandError& error) {
    throw CommandError(error.what(), count_line(copied));
  }
  write_line(out, count_line(copied));
}

}  // namespace pellix::interpreter
