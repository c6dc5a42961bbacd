#pragma once
// One change of the settings file or the schedule file, from the reading of what
// it holds to the rename of the new file over it, under an exclusive lock of the
// kind a run takes (host::EditLock): edits wait for each other, an edit
// waits for a run that reads the file, and a run that opens the file during an
// edit ends with error 70 (Permission denied). The file is read through the open
// that holds the lock, with the run's own file layer and field reader.
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "editor/files/workspace.h"
#include "host/host_files.h"

namespace pellix::editor {

// How long an edit waits for a run or another edit to let go of the file.
inline constexpr int kLockPatienceSeconds = 5;

class FileEdit {
 public:
  // Takes the lock on the file `name` of the current directory and reads it.
  // Raises FileProblem when a run or another edit holds it longer than
  // kLockPatienceSeconds, or when it cannot be opened or read.
  FileEdit(const Session& session, std::string_view name);

  // The file's bytes as read under the lock; empty when it is not there.
  const std::optional<std::string>& bytes() const { return bytes_; }
  // Both files as a run reads them, this one as it was read under the lock.
  Workspace read() const;
  // Both files as a run reads them once this one holds `content`, without
  // reading this one again.
  Workspace read_with(std::string_view content) const;
  // Replaces the file with `content` and lets go of the lock: the edit is over,
  // and whatever the editor prints next waits for its reader without holding up
  // a run. read_with still serves the file.
  void replace(std::string_view content);

 private:
  Workspace read_served(std::optional<std::string> bytes) const;

  const Session& session_;
  std::string name_;
  std::unique_ptr<host::EditLock> lock_;
  std::optional<std::string> bytes_;
};

}  // namespace pellix::editor
