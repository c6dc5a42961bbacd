/*
 * Turns a DOS name into the host files it stands for. The name is split first: wildcards in its
 * last component lead to a listing of its directory, filtered and sorted, while a name without
 * them is resolved whole and gives one file, or no file and the reason in `names`.
 */
#include "interpreter/file_selection.h"

#include <algorithm>

#include "host/replacement_temporary.h"
#include "interpreter/command_error.h"
#include "interpreter/dos_name.h"
#include "interpreter/wildcard.h"

namespace pellix::interpreter {

namespace {

bool is_directory(host::HostFiles& host, const std::string& host_path) {
  return host.look_at(host_path).directory;
}

std::string base_name(const std::string& host_path) {
  const size_t slash = host_path.find_last_of('/');
  return slash == host_path.npos ? host_path : host_path.substr(slash + 1);
}

Selection matching_entries(host::HostFiles& host, const DosName& parts, std::string_view dos_name) {
  const host::HostPath directory = host.resolve(parts.directory, false);
  if (directory.error != 0 || !is_directory(host, directory.path)) {
    return {Selection::Names::missing_directory, {}};
  }
  std::vector<std::string> names;
  try {
    names = host.list_directory(directory.path);
  } catch (const host::HostError& error) {
    throw CommandError(os_error_message(error.error(), dos_name));
  }
  Selection selection;
  for (std::string& name : names) {
    // A copy in progress, or one that was killed, is never a file of the user's.
    if (host::is_replacement_temporary(name) || !matches_wildcard(parts.last, name)) continue;
    // The check on the end keeps the root from giving "//name".
    std::string host_path = directory.path + (directory.path.ends_with('/') ? "" : "/") + name;
    // A link to a directory counts as a directory; a dangling link as a file.
    if (is_directory(host, host_path)) continue;
    // Messages keep the directory as the user wrote it: "C:\NEW\*.TXT" matching a.txt shows
    // "C:\NEW\a.txt". This has to come before `name` is moved from.
    std::string shown = join_dos_name(parts.directory, name);
    selection.files.push_back({std::move(host_path), std::move(name), std::move(shown)});
  }
  std::sort(selection.files.begin(), selection.files.end(),
            [](const SelectedFile& a, const SelectedFile& b) { return a.name < b.name; });
  return selection;
}

}  // namespace

Selection select_files(host::HostFiles& host, std::string_view dos_name) {
  const DosName parts = split_dos_name(dos_name);
  if (has_wildcards(parts.last)) return matching_entries(host, parts, dos_name);
  const host::HostPath found = host.resolve(dos_name, false);
  // Any error but 2 counts as a missing directory, which DEL reports as "Path not found" rather
  // than "File not found".
  if (found.error != 0) {
    // The platform says 2 when only the last component is missing.
    return {found.error == 2 ? Selection::Names::missing_file : Selection::Names::missing_directory,
            {}};
  }
  if (is_directory(host, found.path)) return {Selection::Names::directory, {}};
  Selection selection;
  // The name is cut from the resolved path, not from what was typed, and COPY into a directory
  // names its target by it.
  selection.files.push_back({found.path, base_name(found.path), std::string(dos_name)});
  return selection;
}

}  // namespace pellix::interpreter
