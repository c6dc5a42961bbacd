/*
 * Carries one edit from lock to replacement. The constructor takes the lock and then reads the
 * bytes through it, turning host errors into FileProblem messages. Both read and read_with put
 * their bytes behind a ServedFile, so the workspace reader sees them under the file's own name,
 * and replace ends the edit. The Session is held by reference and must outlive the FileEdit.
 */
#include "editor/files/file_edit.h"

#include <chrono>
#include <cstring>

#include "editor/edit_error.h"
#include "editor/files/file_reading.h"
#include "editor/files/safe_write.h"
#include "editor/files/served_file.h"

namespace pellix::editor {

namespace {

using host::HostError;

// Why the file could not be locked or read, as the editor says it.
[[noreturn]] void cannot_edit(host::HostFiles& host, std::string_view name,
                              const HostError& error) {
  const std::string file(name);
  switch (error.step()) {
    case HostError::Step::locking:
      throw FileProblem{file + ": a run of pellix or another edit holds it; waited " +
                        std::to_string(kLockPatienceSeconds) + " seconds, nothing was changed"};
    case HostError::Step::target_not_a_file: {
      // special_file_kind gives an empty text for a directory, hence the fallback in the message.
      const std::string kind = special_file_kind(host, name);
      throw FileProblem{file + ": cannot be written (it is " +
                        (kind.empty() ? "a directory" : kind) + ", not a regular file)"};
    }
    case HostError::Step::reading_target:
      throw FileProblem{file + ": cannot be read (" + std::strerror(error.error()) + ")"};
    default:
      throw FileProblem{file + ": cannot be opened (" + std::strerror(error.error()) + ")"};
  }
}

std::unique_ptr<host::EditLock> locked(host::HostFiles& host, std::string_view name) try {
  return host.lock_for_edit(name, std::chrono::seconds(kLockPatienceSeconds));
} catch (const HostError& error) {
  cannot_edit(host, name, error);
}

}  // namespace

FileEdit::FileEdit(const Session& session, std::string_view name)
    : session_(session), name_(name), lock_(locked(session.machine.host_files, name)) {
  try {
    bytes_ = lock_->read();
  } catch (const HostError& error) {
    cannot_edit(session.machine.host_files, name, error);
  }
}

Workspace FileEdit::read_served(std::optional<std::string> bytes) const {
  // An empty optional stands for a file that is not there, while read_with("") passes a filled
  // one: a file that is there and holds nothing.
  ServedFile served(session_.machine.files, name_, std::move(bytes));
  return read_workspace(served, session_.machine.process, session_.machine.host_files);
}

Workspace FileEdit::read() const {
  return read_served(bytes_);
}

Workspace FileEdit::read_with(std::string_view content) const {
  return read_served(std::string(content));
}

void FileEdit::replace(std::string_view content) {
  // The new file must be in place before the lock goes, or a run could open the old one in
  // between. If this throws, the release is not reached.
  replace_file(session_.machine.host_files, name_, lock_->host_path(), content);
  lock_->release();
}

}  // namespace pellix::editor
