#pragma once
// What pellix-edit works on: the settings file and the schedule file of the current
// directory, read as a run reads them, on the machine a run uses.
#include <ostream>

#include "editor/files/file_reading.h"
#include "host/machine.h"

namespace pellix::editor {

struct Workspace {
  FileReading settings;
  FileReading schedule;
};

// Both files, read anew through `files`.
Workspace read_workspace(host::Files& files, const host::Process& process, host::HostFiles& host);

struct Session {
  host::Machine& machine;
  std::ostream& out;
  std::ostream& err;

  // Both files, read anew.
  Workspace read() const {
    return read_workspace(machine.files, machine.process, machine.host_files);
  }
};

}  // namespace pellix::editor
