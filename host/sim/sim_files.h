#pragma once
// The simulated file services: drives of in-memory directories and files, character
// devices, standard input, and faults a test arms to make chosen calls fail. The
// bytes and positions of open disk files are served by the store of files in
// memory (host/memory_files.h); drives, capacity, read-only files, devices, faults
// and the trace are this machine's own.
//
// Every call of host::Files adds one to calls() and one line to trace(), such as
// "open C:\LOG.TXT write", "write 5 0" or "seek 5 -128 end". Paths appear as the
// caller gave them; read and write show the count asked for.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/files.h"
#include "host/memory_files.h"
#include "host/sim/call_watch.h"

namespace pellix::sim {

// The calls a fault can hit: those of host::Files that can fail.
enum class Call : uint8_t {
  current_directory,
  open,
  create,
  close,
  read,
  write,
  seek,
  device_info,
  set_device_info,
  input_ready,
};

// What a call hit by a fault reports instead of being carried out.
struct Fault {
  enum class Effect : uint8_t { error, critical, short_write, stopped };
  Effect effect = Effect::error;
  uint16_t error = host::dos_error::access_denied;  // Effect::error
  uint16_t extended_error = 0;                      // Effect::error; 0 stands for `error`
  host::CriticalError critical;                     // Effect::critical
  uint16_t stored = 0;                              // Effect::short_write: bytes stored

  static Fault platform_error(uint16_t error, uint16_t extended_error = 0);
  // The extended error defaults to the one the platform pairs with the condition.
  static Fault critical_error(uint8_t condition, bool character_device = false,
                              std::optional<uint16_t> extended_error = {});
  // The write stores at most `stored` bytes and reports that count.
  static Fault short_write(uint16_t stored);
  // The call gives up waiting, as for the host's stop request: nothing done.
  static Fault stop_request();
};

// Which calls an armed fault hits. Calls that cannot fail (current_drive,
// extended_error, disk_reset) are in calls() but never count towards `nth`; a short
// write hits only writes that carry bytes, so a cut (count 0) does not count either.
struct Trigger {
  std::optional<Call> call;  // only calls of this kind
  std::string path;          // only calls on this path, or on a handle opened for it
  int nth = 0;               // only the nth call that matches, counted from arming; 0 every one
  // A fault that does not go away: the nth call that matches and every later one.
  bool persistent = false;
  std::vector<Call> also = {};  // calls of these kinds match as well (opens and creates, say)
};

class SimFiles final : public host::Files {
 public:
  SimFiles();

  // Set-up. Paths are full (C:\DIR\NAME.EXT, either separator) or resolve against the
  // current drive and directory; names keep the letters given. A helper given a path
  // that cannot be resolved throws std::invalid_argument.
  void add_drive(char letter);
  void remove_drive(char letter);
  void set_current_drive(char letter);
  void set_current_directory(char letter, const std::string& directory);
  void add_directory(const std::string& path);                       // with any missing parents
  void add_file(const std::string& path, const std::string& bytes);  // replaces; adds parents
  // A file of `size` bytes that ends with `tail` and holds zeros before it, as a
  // host's sparse file: the zeros are not held, so a file of gigabytes costs only its
  // tail, and they take no room on the disk. A write into them holds the file from
  // there on.
  void add_sparse_file(const std::string& path, int64_t size, const std::string& tail);
  void set_read_only(const std::string& path, bool read_only = true);
  // A file that reads as its bytes but is never written for what it is, as a FIFO
  // on a POSIX host: opening it to write, and creating it, are refused with 5, and
  // write_refusal says `what` ("a FIFO").
  void set_unwritable(const std::string& path, const std::string& what);
  // The disk of the drive holds at most this many bytes of file data.
  void set_capacity(char letter, uint64_t bytes);
  // The directory holds at most this many entries; a creation beyond fails with 5 (82).
  void set_entry_limit(const std::string& directory, size_t entries);
  // Files that can be open at once besides the standard handles; 15 as a platform
  // configured for 20 handles.
  void set_handle_limit(size_t handles) { handle_limit_ = handles; }
  // A character device known by name in every directory (NAME or NAME.EXT); reads
  // give `input`, writes are kept. Adding a device that exists replaces its input and
  // word. The console, CON, is always there and is standard input at the start.
  void add_device(const std::string& name, const std::string& input = {},
                  uint16_t info = host::device_bit::character_device);
  // Standard input (handle 0) reads from this existing file or device from now on.
  void redirect_standard_input(const std::string& path);
  // Takes the file, or the directory with everything in it, out of its directory,
  // as another program would; handles open on a file keep reading it.
  void remove(const std::string& path);

  // Faults. The earliest armed fault that is due fires; the call is not carried out
  // (a short write stores its bytes).
  void arm(const Trigger& when, const Fault& fault);
  void fail_call(int nth, const Fault& fault, std::optional<Call> call = {}) {
    arm(Trigger{call, "", nth}, fault);
  }
  void fail_path(const std::string& path, const Fault& fault, std::optional<Call> call = {}) {
    arm(Trigger{call, path, 0}, fault);
  }
  // Fails the nth call of these kinds and every later one, from arming.
  void fail_from(int nth, const Fault& fault, const std::vector<Call>& calls) {
    arm(Trigger{calls.front(), "", nth, true, {calls.begin() + 1, calls.end()}}, fault);
  }
  void disarm() { armed_.clear(); }
  int faults_fired() const { return fired_; }
  // Tells `watch` (none: no one) of every call from now on.
  void watch(CallWatch* watch) { watch_ = watch; }

  // Inspection.
  bool exists(const std::string& path) const;             // a file or directory
  // The file's bytes from offset `from` to its end; throws std::out_of_range if none.
  std::string file_bytes(const std::string& path, int64_t from = 0) const;
  int64_t file_size(const std::string& path) const;  // throws std::out_of_range if none
  std::vector<std::string> entries(const std::string& directory) const;  // names as stored
  std::string device_output(const std::string& name) const;
  uint16_t device_word(const std::string& name) const;
  size_t open_handles() const;  // besides standard input
  // The same questions on the entries themselves, for the host's own files that
  // the simulated machine serves over them (sim_host_files.h).
  bool is_directory(const std::string& path) const;
  bool is_read_only(const std::string& path) const;
  std::string unwritable(const std::string& path) const;  // what set_unwritable said, or ""
  // The full path of the file or directory that `path` leads to, in the letters
  // its entries were made with ("C:\DIR\Name.txt"); empty when there is none.
  std::optional<std::string> stored_path(const std::string& path) const;
  // The current drive's current directory as a full path ("C:\DIR", "C:\").
  std::string current_path() const;
  int disk_resets() const { return disk_resets_; }
  uint64_t calls() const { return calls_; }
  const std::vector<std::string>& trace() const { return trace_; }
  void clear_trace() { trace_.clear(); }

  // host::Files
  uint8_t current_drive() override;
  host::Result<std::string> current_directory(uint8_t drive) override;
  host::Result<uint16_t> open(const std::string& path, host::Access access) override;
  host::Result<uint16_t> create(const std::string& path) override;
  host::Outcome close(uint16_t handle) override;
  host::Result<uint16_t> read(uint16_t handle, uint8_t* buffer, uint16_t count) override;
  host::Result<uint16_t> write(uint16_t handle, const uint8_t* buffer, uint16_t count) override;
  host::Result<int64_t> seek(uint16_t handle, int64_t offset, host::SeekFrom from) override;
  host::Result<uint16_t> device_info(uint16_t handle) override;
  host::Outcome set_device_info(uint16_t handle, uint16_t word) override;
  host::Result<bool> input_ready(uint16_t handle) override;
  uint16_t extended_error() override;
  void disk_reset() override;
  host::Result<std::string> write_refusal(const std::string& path) override;
  // The simulated machine has no other names: the path as it is.
  std::string host_name(const std::string& path) override { return path; }

 private:
  struct Node {
    std::string name;
    bool directory = false;
    bool read_only = false;
    std::string unwritable;                       // what the file is, when it is never written
    host::MemoryFile data;                        // a file's bytes; its hole reads as zeros
    std::vector<std::shared_ptr<Node>> children;  // a directory's entries, in order made
    std::optional<size_t> entry_limit;
    std::shared_ptr<Node> find(const std::string& name) const;
  };
  struct Drive {
    std::shared_ptr<Node> root;
    std::vector<std::string> current;  // the current directory, from the root
    std::optional<uint64_t> capacity;
  };
  struct Device {
    std::string name;
    uint16_t info = 0;
    std::string input;
    size_t input_taken = 0;
    std::string output;
  };
  // An open handle; a disk file's bytes and position are served by the store
  // under the same number.
  struct Handle {
    std::shared_ptr<Node> file;  // a disk file, or
    std::shared_ptr<Device> device;
    host::Access access = host::Access::read;
    char drive = 'C';
    bool written = false;
    std::string key;  // what a path fault is matched against
  };
  struct Path {
    char drive = 'C';
    std::vector<std::string> parts;  // from the root
  };
  struct Armed {
    Trigger when;
    Fault fault;
    std::string key;
    int seen = 0;
  };
  // Where a path leads: its drive, the directory it lies in, and what it names there.
  struct Found {
    uint16_t error = host::dos_error::none;
    char drive = 'C';
    std::shared_ptr<Node> parent;  // null for the root itself
    std::shared_ptr<Node> node;
    std::shared_ptr<Device> device;
    std::string name;  // the last component as given
  };

  std::optional<Path> parse(const std::string& path) const;
  Found find(const std::string& path) const;
  Found find_or_throw(const std::string& path) const;
  std::shared_ptr<Device> device_named(const std::string& component) const;
  std::string key_of(const std::string& path) const;
  uint64_t room(char drive) const;
  std::shared_ptr<Node> make_directories(const Path& path, size_t depth);
  std::shared_ptr<Node> make_file(const std::string& path);
  std::shared_ptr<Node> file_node(const std::string& path) const;

  void note(const std::string& line);
  std::optional<Fault> due_fault(Call call, const std::string& key, uint16_t count = 1);
  // The opening of every call that can fail: its line in the trace, the watch
  // told of it, then the armed fault that is due, which the call reports instead
  // of being carried out; a short write is handed back through `short_write`, for
  // the write to store what it lets through. False when the fault has answered
  // the call.
  bool admitted(host::Outcome& out, FileCallNote call, const std::string& key,
                std::optional<Fault>* short_write = nullptr);
  // The same for a call on a handle, then the handle: invalid_handle for one that
  // is not open. Null when the call is answered.
  Handle* admitted_on(host::Outcome& out, const FileCallNote& call,
                      std::optional<Fault>* short_write = nullptr);
  void refuse(host::Outcome& out, uint16_t error, uint16_t extended = 0);
  void strike(host::Outcome& out, const Fault& fault);
  // Records a refusal's extended error, and tells the watch of a refused call.
  void refused(uint16_t extended);
  // The store's answer, with its extended error kept when it failed.
  template <class R>
  R answered(R out);
  Handle* handle_at(uint16_t handle);
  std::string handle_key(uint16_t handle);
  std::optional<uint16_t> free_handle() const;
  void place(uint16_t slot, Handle h);
  uint16_t store_what_fits(uint16_t handle, Handle& h, const uint8_t* buffer, uint16_t count);

  std::map<char, Drive> drives_;
  char current_drive_ = 'C';
  std::map<std::string, std::shared_ptr<Device>> devices_;  // by capitalised name
  std::vector<std::optional<Handle>> handles_;              // by handle number
  host::MemoryFiles store_;                                 // the open disk files
  size_t handle_limit_ = 15;
  std::vector<Armed> armed_;
  int fired_ = 0;
  uint16_t last_extended_ = host::dos_error::none;
  int disk_resets_ = 0;
  uint64_t calls_ = 0;
  std::vector<std::string> trace_;
  CallWatch* watch_ = nullptr;
  bool watched_call_ = false;  // the call under way is one the watch was told of
  int fallible_calls_ = 0;     // calls a fault can hit, from the start
  int writes_with_bytes_ = 0;
};

}  // namespace pellix::sim
