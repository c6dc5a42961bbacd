#pragma once
// The host's own files on a POSIX host (host/host_files.h): the POSIX machine's
// name mapping (dos_path.h), its services on host paths (host_files.h), its one
// file replacement (replace_file.h) and the edit's lock (edit_lock.h).
#include "host/host_files.h"

namespace pellix::posix {

class PosixHostFiles final : public host::HostFiles {
 public:
  host::HostPath resolve(std::string_view dos_path, bool missing_last_ok) override;
  std::optional<std::string> dos_current_directory() override;
  std::optional<std::string> working_directory() override;
  void change_directory(const std::string& host_path) override;

  host::PathFacts look_at(const std::string& host_path) override;
  bool foreign_link(const std::string& host_path) override;
  std::optional<host::FileOwner> owner_of(const std::string& host_path) override;
  std::vector<std::string> list_directory(const std::string& host_path) override;
  std::string read_whole_file(const std::string& host_path) override;
  std::unique_ptr<host::InputFile> open_input(const std::string& host_path) override;

  void remove_file(const std::string& host_path) override;
  void replace_file(const std::string& host_path, std::string_view content,
                    unsigned new_permissions) override;
  void replace_file(const std::string& host_path, host::InputFile& source,
                    unsigned new_permissions) override;
  std::unique_ptr<host::EditLock> lock_for_edit(std::string_view name,
                                                std::chrono::milliseconds patience) override;
};

}  // namespace pellix::posix
