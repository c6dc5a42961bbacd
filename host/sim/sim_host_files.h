#pragma once
// The host's own files on the simulated machine: the files and directories of its
// drives (SimFiles), named by their full paths in the letters their entries were
// made with and, as a host writes its paths, with `/` between components
// ("C:/LIVE/A.TXT"). Its calls take either separator, in any case. It answers as the
// POSIX machine does (the same refusals, the host's own error numbers), and a test
// arms what the host does meanwhile: a lock that another program holds, a call
// that fails at a chosen step, another program at work between two calls.
//
// Not simulated: symbolic links and owners (no link is another user's), and the
// run's file services meeting an edit's lock (the edit reads its file through the
// lock, as on the POSIX machine, and no run is at work in a test of the editor).
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "host/host_files.h"
#include "host/sim/sim_files.h"

namespace pellix::sim {

// The calls of host::HostFiles that a test can make fail or follow with an action.
enum class HostCall : uint8_t {
  change_directory,
  look_at,
  list_directory,
  read_whole_file,
  open_input,
  remove_file,
  replace_file,
  lock_for_edit,
  read_locked,  // EditLock::read
};

class SimHostFiles final : public host::HostFiles {
 public:
  explicit SimHostFiles(SimFiles& files) : files_(&files) {}
  SimHostFiles(const SimHostFiles&) = delete;
  // A machine that starts over (a SimMachine assigned anew) takes the other's
  // state and goes on serving the files of its own machine.
  SimHostFiles& operator=(SimHostFiles&& other) noexcept;

  // ---- What the host does meanwhile ----

  // Another program (a run, another edit) holds its lock on this file or directory
  // until let_go: an edit's lock waits its patience and gives up.
  void hold_lock(const std::string& host_path) { held_elsewhere_.insert(key(host_path)); }
  void let_go(const std::string& host_path) { held_elsewhere_.erase(key(host_path)); }
  // The next `call` on `host_path` (empty: on any path) fails with the host's error
  // `error` at `step`; look_at reports it as its error. A replacement that fails
  // leaves the target as it was and nothing beside it, whatever the step.
  void fail(HostCall call, const std::string& host_path, host::HostError::Step step, int error);
  // `action` runs once, when the next `call` on `host_path` (empty: on any) has
  // done its work and before its caller goes on: another program at work between
  // two calls (a directory taken away once it has been listed, say).
  void after(HostCall call, const std::string& host_path, std::function<void()> action);
  // What look_at gives as the file's last modification; 0 unless set.
  void set_modified(const std::string& host_path, int64_t nanoseconds) {
    modified_[key(host_path)] = nanoseconds;
  }

  // ---- Inspection ----

  // Whether an edit lock of this program holds the file or directory now.
  bool locked_here(const std::string& host_path) const {
    return held_here_.count(key(host_path)) != 0;
  }

  // ---- host::HostFiles ----

  host::HostPath resolve(std::string_view dos_path, bool missing_last_ok) override;
  std::optional<std::string> dos_current_directory() override;
  std::optional<std::string> working_directory() override;
  void change_directory(const std::string& host_path) override;

  host::PathFacts look_at(const std::string& host_path) override;
  // No link is another user's here.
  bool foreign_link(const std::string&) override { return false; }
  // The simulated drives keep no owners.
  std::optional<host::FileOwner> owner_of(const std::string&) override { return std::nullopt; }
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

 private:
  class Lock;
  struct Armed {
    HostCall call;
    std::string key;  // empty: any path
    host::HostError::Step step{};
    int error = 0;
    std::function<void()> action;  // for `after`
  };

  // How a path is known in the state: its full path in capitals, `\` between
  // components.
  static std::string key(const std::string& host_path);
  // Raises the fault armed for this call, if one is.
  void strike(HostCall call, const std::string& host_path);
  // The opening of a call on a path that must be there: the armed fault, then the
  // path as stored, or HostError(missing, ENOENT).
  std::string existing(HostCall call, const std::string& host_path, host::HostError::Step missing);
  // Runs the action armed for this call, if one is.
  void follow(HostCall call, const std::string& host_path);
  host::FileKind kind_of(const std::string& host_path) const;
  // A directory or a special file is refused as no file to remove or replace.
  void refuse_unless_regular(const std::string& host_path) const;
  host::FileIdentity identity_of(const std::string& host_path);
  void check_replaceable(const std::string& host_path);
  void put_in_place(const std::string& host_path, const std::string& content,
                    unsigned new_permissions);

  SimFiles* files_;
  std::vector<Armed> faults_;
  std::vector<Armed> actions_;
  std::set<std::string> held_elsewhere_;
  std::set<std::string> held_here_;
  std::map<std::string, int64_t> modified_;
  std::map<std::string, uint64_t> inodes_;  // given at a file's first look, new for a new file
  uint64_t next_inode_ = 1;
};

}  // namespace pellix::sim
