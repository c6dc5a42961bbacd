#pragma once
// The files that a COPY source or a DEL path names: one file, or the files of a
// directory whose names match the wildcards of the last component. Directories
// are never among them.
#include <string>
#include <string_view>
#include <vector>

#include "host/host_files.h"

namespace pellix::interpreter {

struct SelectedFile {
  std::string host_path;
  std::string name;      // the entry's own name on the host
  std::string dos_name;  // as the user would write it, for messages
};

struct Selection {
  enum class Names {
    files,              // those below; none when the wildcards matched nothing
    directory,          // the name, without wildcards, is a directory
    missing_file,       // the name is not there
    missing_directory,  // nor the directory it would be in
  };
  Names names = Names::files;
  std::vector<SelectedFile> files;  // in byte order of their names
};

// The files on `host`. Raises CommandError when a directory that exists cannot be
// read.
Selection select_files(host::HostFiles& host, std::string_view dos_name);

}  // namespace pellix::interpreter
