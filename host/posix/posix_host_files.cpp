/*
 * Forwards the host-file interface to free functions and classes of this namespace, so callers
 * holding the abstract type reach the POSIX implementations. The class adds no data of its own and
 * nothing here catches exceptions, so whatever a callee throws goes on to the caller.
 */
#include "host/posix/posix_host_files.h"

#include "host/posix/dos_path.h"
#include "host/posix/edit_lock.h"
#include "host/posix/host_files.h"
#include "host/posix/replace_file.h"
#include "host/posix/write_target.h"

namespace pellix::posix {

host::HostPath PosixHostFiles::resolve(std::string_view dos_path, bool missing_last_ok) {
  return resolve_dos_path(dos_path, missing_last_ok);
}

std::optional<std::string> PosixHostFiles::dos_current_directory() {
  // The qualifier matters wherever member and function share a name: unqualified, the member would
  // be found first and call itself without end.
  return posix::dos_current_directory();
}

std::optional<std::string> PosixHostFiles::working_directory() {
  return posix::working_directory();
}

void PosixHostFiles::change_directory(const std::string& host_path) {
  posix::change_directory(host_path);
}

host::PathFacts PosixHostFiles::look_at(const std::string& host_path) {
  return posix::look_at(host_path);
}

std::optional<host::FileOwner> PosixHostFiles::owner_of(const std::string& host_path) {
  return posix::owner_of(host_path);
}

bool PosixHostFiles::foreign_link(const std::string& host_path) {
  // Only the presence of an owner in the write target counts; who it is gets dropped.
  return write_target(host_path).foreign_link_owner.has_value();
}

std::vector<std::string> PosixHostFiles::list_directory(const std::string& host_path) {
  return posix::list_directory(host_path);
}

std::string PosixHostFiles::read_whole_file(const std::string& host_path) {
  return posix::read_whole_file(host_path);
}

std::unique_ptr<host::InputFile> PosixHostFiles::open_input(const std::string& host_path) {
  // Unqualified, this names the namespace's own class, handed out as the host interface; the
  // caller owns it.
  return std::make_unique<InputFile>(host_path);
}

void PosixHostFiles::remove_file(const std::string& host_path) {
  posix::remove_file(host_path);
}

void PosixHostFiles::replace_file(const std::string& host_path, std::string_view content,
                                  unsigned new_permissions) {
  posix::replace_file(host_path, content, new_permissions);
}

void PosixHostFiles::replace_file(const std::string& host_path, host::InputFile& source,
                                  unsigned new_permissions) {
  // The type of the second argument picks the overload: an open source here, bytes in memory
  // above.
  posix::replace_file(host_path, source, new_permissions);
}

std::unique_ptr<host::EditLock> PosixHostFiles::lock_for_edit(std::string_view name,
                                                              std::chrono::milliseconds patience) {
  // The caller owns the returned lock object.
  return std::make_unique<EditLock>(name, patience);
}

}  // namespace pellix::posix
