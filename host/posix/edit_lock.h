#pragma once
// What a program that rewrites a file of the current directory (pellix-edit)
// holds from its reading of the file to the rename of the new file over it, so
// that no run reads the file meanwhile and no other edit rewrites it:
// - an exclusive lock on the file, of the kind a run's file layer takes (a run
//   holds a shared one while it reads, and meets this one as a sharing violation);
// - an exclusive lock on the directory that holds the name, which every edit takes
//   first: two edits of a file that does not exist yet wait for each other, and an
//   edit's other readings (the other file, its own result) never meet another
//   edit's lock.
// Both locks belong to their open file descriptions: a second open of the file in
// the same process conflicts with the first, so the file is read through read().
// Where the file system keeps no locks, the edit goes on unlocked, as a run does.
#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "host/host_files.h"

namespace pellix::posix {

using host::HostError;

class EditLock final : public host::EditLock {
 public:
  // Locks the file that the DOS name `name` leads to, found as a run finds it
  // (or the directory alone while there is no such file), waiting up to
  // `patience` in all. Raises HostError(locking, EWOULDBLOCK) when a run or
  // another edit holds a lock that long, HostError(target_not_a_file) for a
  // directory or device, HostError(examining_target) when the file or its
  // directory cannot be opened.
  EditLock(std::string_view name, std::chrono::milliseconds patience);
  ~EditLock() override;
  EditLock(const EditLock&) = delete;
  EditLock& operator=(const EditLock&) = delete;

  // The host path that the name leads to: the file to replace, or the one to create.
  const std::string& host_path() const override { return host_path_; }
  // The file's bytes, read through the open that holds the lock; empty when there
  // is no file. Raises HostError(reading_target).
  std::optional<std::string> read() const override;
  // Lets go of both locks before the end of the object, as after the edit's
  // replacement: nothing holds a run or another edit up while the editor goes on
  // to say what it did. read() then gives nothing.
  void release() override;

 private:
  int directory_ = -1;
  int file_ = -1;
  std::string host_path_;
};

}  // namespace pellix::posix
