#pragma once
// The screens of the live and the source directory, found as the interpreter's
// COPY and DEL find them: the directory of the settings, a backslash and the name,
// without regard to case, `\` and `/` alike.
#include <optional>
#include <string>

#include "host/host_files.h"

namespace pellix::editor {

struct ScreenFile {
  bool present = false;    // a file (not a directory) is there
  bool directory = false;  // a directory is there under the name
  std::string host_path;
};

ScreenFile find_screen(host::HostFiles& host, const std::string& directory,
                       const std::string& name);

// Whether two files hold the same bytes; empty, with `problem` saying why, when one
// cannot be read.
std::optional<bool> same_bytes(host::HostFiles& host, const std::string& host_path,
                               const std::string& other, std::string& problem);

// Whether the directory of the settings is one on this host.
bool directory_exists(host::HostFiles& host, const std::string& directory);

}  // namespace pellix::editor
