/*
 * Answers host file calls out of a simulated drive store, adding what that store lacks: file
 * identities, modification times, edit locks and events armed by a test. A typical call first
 * takes an armed fault and throws it, then finds the path as stored, does its work and last runs
 * an armed action, so a call that throws leaves its action armed. Faults, actions, locks, times
 * and identities are all looked up by one normalised form of the full path, so spelling and
 * separator do not matter. Paths returned to callers have `/` between components instead.
 */
#include "host/sim/sim_host_files.h"

#include <algorithm>
#include <cerrno>

#include "host/ascii.h"

namespace pellix::sim {

namespace {

using host::HostError;
using Step = HostError::Step;

// What a file the test made unwritable stands for, by what set_unwritable said.
constexpr host::FileKind kSpecialKinds[] = {host::FileKind::fifo, host::FileKind::socket,
                                            host::FileKind::block_device,
                                            host::FileKind::character_device};

// A full path of the simulated drives as the host writes its paths: with `/`
// between components ("C:/LIVE/A.TXT").
std::string host_form(std::string path) {
  std::replace(path.begin(), path.end(), '\\', '/');
  return path;
}

std::string joined(const std::string& directory, std::string_view name) {
  std::string path = directory;
  if (!path.ends_with('/')) path += '/';
  path += name;
  return path;
}

// The directory part of a name and its last component, as the DOS machine splits
// them: "C:\LIVE\A.TXT" into "C:\LIVE\" and "A.TXT", "C:A.TXT" into "C:" and "A.TXT".
std::pair<std::string, std::string> split_last(const std::string& path) {
  const size_t slash = path.find_last_of("\\/");
  // The separator stays with the directory, so "C:/LIVE" splits into "C:/" and "LIVE" and a root
  // is still a root. Callers that need it without the separator pass it through key().
  if (slash != std::string::npos) return {path.substr(0, slash + 1), path.substr(slash + 1)};
  if (path.size() >= 2 && path[1] == ':') return {path.substr(0, 2), path.substr(2)};
  return {"", path};
}

// A file open for reading: the bytes it held when it was opened.
class SimInput final : public host::InputFile {
 public:
  SimInput(bool regular, bool directory, unsigned permissions, host::FileIdentity identity,
           std::string bytes)
      : regular_(regular),
        directory_(directory),
        permissions_(permissions),
        identity_(identity),
        bytes_(std::move(bytes)) {}

  bool regular() const override { return regular_; }
  unsigned permissions() const override { return permissions_; }
  host::FileIdentity identity() const override { return identity_; }
  // Gives at most `size` bytes from where the last read ended, and 0 at the end, which is what
  // stops a copying loop: of 10 bytes, a read of 4096 gives 10 and the next gives 0. at_ never
  // passes the size of bytes_, so the subtraction cannot wrap.
  size_t read(char* buffer, size_t size) override {
    // A directory opens without complaint and fails only here, at its first read, as on a POSIX
    // system.
    if (directory_) throw HostError(Step::reading_source, EISDIR);
    const size_t count = std::min(size, bytes_.size() - at_);
    std::copy_n(bytes_.data() + at_, count, buffer);
    at_ += count;
    return count;
  }

 private:
  bool regular_;
  bool directory_;
  unsigned permissions_;
  host::FileIdentity identity_;
  std::string bytes_;
  size_t at_ = 0;
};

}  // namespace

// The locks of one edit, on the directory and, when it is there, the file.
class SimHostFiles::Lock final : public host::EditLock {
 public:
  // Registers its keys in the host's held_here_, where lock_for_edit finds them. It keeps a
  // reference to the host, so the host must outlive the lock. The body walks keys_, since the
  // parameter has been moved from by then.
  Lock(SimHostFiles& host, std::string host_path, std::vector<std::string> keys, bool file)
      : host_(host), host_path_(std::move(host_path)), keys_(std::move(keys)), file_(file) {
    for (const std::string& key : keys_) host_.held_here_.insert(key);
  }
  ~Lock() override { release(); }

  const std::string& host_path() const override { return host_path_; }
  // Whether there is a file to read was settled when the lock was taken: one that was missing then
  // gives nullopt even if it has been created since, and so does any read after release().
  std::optional<std::string> read() const override {
    if (!file_) return std::nullopt;
    host_.strike(HostCall::read_locked, host_path_);
    std::string bytes = host_.files_->file_bytes(host_path_);
    host_.follow(HostCall::read_locked, host_path_);
    return bytes;
  }
  // Clearing keys_ makes a second call harmless. The destructor calls this again after an explicit
  // release, and without the clearing it would drop the same keys from under a newer lock on the
  // same directory.
  void release() override {
    for (const std::string& key : keys_) host_.held_here_.erase(key);
    keys_.clear();
    file_ = false;
  }

 private:
  SimHostFiles& host_;
  std::string host_path_;
  std::vector<std::string> keys_;
  bool file_;
};

// files_ is deliberately not assigned. inodes_ and next_inode_ have to travel together, or a
// number already given out could be given to another file.
SimHostFiles& SimHostFiles::operator=(SimHostFiles&& other) noexcept {
  faults_ = std::move(other.faults_);
  actions_ = std::move(other.actions_);
  held_elsewhere_ = std::move(other.held_elsewhere_);
  held_here_ = std::move(other.held_here_);
  modified_ = std::move(other.modified_);
  inodes_ = std::move(other.inodes_);
  next_inode_ = other.next_inode_;
  return *this;
}

void SimHostFiles::fail(HostCall call, const std::string& host_path, Step step, int error) {
  // An empty path is stored as an empty key, which take_due matches with any path.
  faults_.push_back({call, host_path.empty() ? "" : key(host_path), step, error, {}});
}

void SimHostFiles::after(HostCall call, const std::string& host_path,
                         std::function<void()> action) {
  actions_.push_back({call, host_path.empty() ? "" : key(host_path), {}, 0, std::move(action)});
}

// Trailing separators go, so a directory has one key however it is written: "C:/Live/" and
// "c:\live" both become "C:\LIVE". The length limit of 3 keeps the separator of a root, "C:\".
std::string SimHostFiles::key(const std::string& host_path) {
  std::string key = host::upper_cased(host_path);
  std::replace(key.begin(), key.end(), '/', '\\');
  while (key.size() > 3 && key.ends_with('\\')) key.pop_back();
  return key;
}

namespace {

// Takes out the first of `armed` that is due for this call.
template <class Armed, class Call>
std::optional<Armed> take_due(std::vector<Armed>& armed, Call call, const std::string& key) {
  // The earliest armed entry wins, even when it is for any path and a later one names this path
  // exactly.
  const auto due = std::find_if(armed.begin(), armed.end(), [&](const Armed& a) {
    return a.call == call && (a.key.empty() || a.key == key);
  });
  if (due == armed.end()) return std::nullopt;
  // The entry leaves the list before it is used. An action may arm further actions or call the
  // host again, and it must neither run twice nor sit in a vector that changes beneath it.
  Armed taken = std::move(*due);
  armed.erase(due);
  return taken;
}

}  // namespace

void SimHostFiles::strike(HostCall call, const std::string& host_path) {
  if (const auto fault = take_due(faults_, call, key(host_path))) {
    throw HostError(fault->step, fault->error);
  }
}

// The fault comes before the lookup, so an armed error is raised even for a path that does not
// exist.
std::string SimHostFiles::existing(HostCall call, const std::string& host_path, Step missing) {
  strike(call, host_path);
  const auto stored = files_->stored_path(host_path);
  if (!stored) throw HostError(missing, ENOENT);
  return *stored;
}

void SimHostFiles::follow(HostCall call, const std::string& host_path) {
  if (const auto action = take_due(actions_, call, key(host_path))) action->action();
}

// The directory test comes first. For the rest, the text given to set_unwritable decides: none
// means a regular file, the name of a special kind means that kind, and any other text gives
// `other`.
host::FileKind SimHostFiles::kind_of(const std::string& host_path) const {
  if (files_->is_directory(host_path)) return host::FileKind::directory;
  const std::string what = files_->unwritable(host_path);
  if (what.empty()) return host::FileKind::regular;
  for (const host::FileKind kind : kSpecialKinds) {
    if (what == host::kind_name(kind)) return kind;
  }
  return host::FileKind::other;
}

void SimHostFiles::refuse_unless_regular(const std::string& host_path) const {
  const host::FileKind kind = kind_of(host_path);
  if (kind == host::FileKind::regular) return;
  // The step is the same for both refusals; the error number tells a directory (EISDIR) from a
  // special file (EINVAL).
  throw HostError(Step::target_not_a_file, kind == host::FileKind::directory ? EISDIR : EINVAL);
}

// A number is handed out when a path is first asked about and stays until the file is removed or
// replaced, which erases the entry. As next_inode_ only grows, the file that follows under the
// same name gets a different identity. The device part is 1 for all drives.
host::FileIdentity SimHostFiles::identity_of(const std::string& host_path) {
  const auto [at, made] = inodes_.try_emplace(key(host_path), 0);
  if (made) at->second = next_inode_++;
  return {1, at->second};
}

// ---- Names ----

host::HostPath SimHostFiles::resolve(std::string_view dos_path, bool missing_last_ok) {
  const std::string path(dos_path);
  // A path that exists comes back in its stored letters, whatever letters were asked for.
  if (const auto stored = files_->stored_path(path)) return {0, host_form(*stored)};
  const auto [directory, last] = split_last(path);
  const auto parent = files_->stored_path(directory);
  if (!parent || !files_->is_directory(*parent)) return {host::dos_error::path_not_found, {}};
  if (!missing_last_ok) return {host::dos_error::file_not_found, {}};
  // Only the parent has a stored spelling; the last component keeps the caller's. With "live"
  // stored as "LIVE", "c:\live\New.txt" gives "C:/LIVE/New.txt".
  return {0, joined(host_form(*parent), last)};
}

std::optional<std::string> SimHostFiles::dos_current_directory() {
  // Skips the drive, colon and separator, so "C:\LIVE" gives "LIVE" and a root gives an empty
  // string.
  return host::upper_cased(files_->current_path().substr(3));
}

std::optional<std::string> SimHostFiles::working_directory() {
  return host_form(files_->current_path());
}

void SimHostFiles::change_directory(const std::string& host_path) {
  const std::string stored = existing(HostCall::change_directory, host_path, Step::entering);
  if (!files_->is_directory(stored)) throw HostError(Step::entering, ENOTDIR);
  // Takes the stored path apart into its drive letter and what follows the first separator: 'C'
  // and "LIVE" for a directory LIVE on C.
  files_->set_current_directory(stored.front(), stored.substr(3));
  follow(HostCall::change_directory, host_path);
}

// ---- Looking ----

host::PathFacts SimHostFiles::look_at(const std::string& host_path) {
  // A fault is returned in the facts and not thrown, which is why strike() is not used here. The
  // early return also leaves an armed action for the next look.
  if (const auto fault = take_due(faults_, HostCall::look_at, key(host_path))) {
    return {fault->error, false, {}};
  }
  const auto stored = files_->stored_path(host_path);
  host::PathFacts facts;
  if (!stored) {
    facts.error = ENOENT;
  } else {
    facts.kind = kind_of(*stored);
    facts.directory = facts.kind == host::FileKind::directory;
    facts.identity = identity_of(*stored);
    const auto modified = modified_.find(key(*stored));
    facts.modified = modified == modified_.end() ? 0 : modified->second;
  }
  // Reached for a missing path too, so an action can follow a look that found nothing.
  follow(HostCall::look_at, host_path);
  return facts;
}

std::vector<std::string> SimHostFiles::list_directory(const std::string& host_path) {
  const std::string stored = existing(HostCall::list_directory, host_path, Step::listing);
  if (!files_->is_directory(stored)) throw HostError(Step::listing, ENOTDIR);
  std::vector<std::string> names = files_->entries(stored);
  // The names are already copied, so an action that removes the directory or its files does not
  // change this result.
  follow(HostCall::list_directory, host_path);
  return names;
}

std::string SimHostFiles::read_whole_file(const std::string& host_path) {
  const std::string stored = existing(HostCall::read_whole_file, host_path, Step::opening_source);
  if (files_->is_directory(stored)) throw HostError(Step::reading_source, EISDIR);
  std::string bytes = files_->file_bytes(stored);
  follow(HostCall::read_whole_file, host_path);
  return bytes;
}

std::unique_ptr<host::InputFile> SimHostFiles::open_input(const std::string& host_path) {
  const std::string stored = existing(HostCall::open_input, host_path, Step::opening_source);
  const host::FileKind kind = kind_of(stored);
  const bool directory = kind == host::FileKind::directory;
  // The bytes are copied at opening, so later changes to the file do not reach this reader. A
  // directory gets empty bytes without asking for its contents.
  auto input = std::make_unique<SimInput>(
      kind == host::FileKind::regular, directory, files_->is_read_only(stored) ? 0444u : 0644u,
      identity_of(stored), directory ? std::string() : files_->file_bytes(stored));
  follow(HostCall::open_input, host_path);
  return input;
}

// ---- Changing ----

void SimHostFiles::remove_file(const std::string& host_path) {
  const std::string stored = existing(HostCall::remove_file, host_path, Step::removing);
  refuse_unless_regular(stored);
  if (files_->is_read_only(stored)) throw HostError(Step::target_read_only, EACCES);
  files_->remove(stored);
  inodes_.erase(key(stored));
  follow(HostCall::remove_file, host_path);
}

// The refusals of the POSIX machine's replacement that a simulated file can meet.
void SimHostFiles::check_replaceable(const std::string& host_path) {
  // A missing parent is an error, but a missing target is not: replacing it creates it. Both
  // overloads run this before their armed fault, so a refusal here leaves the fault armed.
  const auto parent = files_->stored_path(split_last(host_path).first);
  if (!parent || !files_->is_directory(*parent)) throw HostError(Step::examining_target, ENOENT);
  if (!files_->exists(host_path)) return;
  refuse_unless_regular(host_path);
  if (files_->is_read_only(host_path)) throw HostError(Step::target_read_only, EACCES);
}

void SimHostFiles::put_in_place(const std::string& host_path, const std::string& content,
                                unsigned new_permissions) {
  // Must be asked before add_file, after which the file exists in either case.
  const bool replacing = files_->exists(host_path);
  files_->add_file(host_path, content);
  // The permissions count only for a new file, and only their write bits: 0444 & 0222 is 0 and
  // makes it read-only, while 0644 leaves 0200 and stays writable.
  if (!replacing && (new_permissions & 0222) == 0) files_->set_read_only(host_path);
  // The new file is another file than the one it replaced.
  inodes_.erase(key(host_path));
  follow(HostCall::replace_file, host_path);
}

void SimHostFiles::replace_file(const std::string& host_path, std::string_view content,
                                unsigned new_permissions) {
  check_replaceable(host_path);
  strike(HostCall::replace_file, host_path);
  put_in_place(host_path, std::string(content), new_permissions);
}

void SimHostFiles::replace_file(const std::string& host_path, host::InputFile& source,
                                unsigned new_permissions) {
  check_replaceable(host_path);
  // The source is read to its end before the target is touched, so a read that throws leaves the
  // target unchanged.
  std::string content;
  char piece[4096];
  while (const size_t got = source.read(piece, sizeof piece)) content.append(piece, got);
  strike(HostCall::replace_file, host_path);
  put_in_place(host_path, content, new_permissions);
}

// No other program lets go while a simulated edit waits: a lock held elsewhere
// is waited for to the end of the patience at once.
std::unique_ptr<host::EditLock> SimHostFiles::lock_for_edit(std::string_view name,
                                                           std::chrono::milliseconds) {
  const host::HostPath found = resolve(name, true);
  if (found.error != 0) throw HostError(Step::examining_target, ENOENT);
  // The fault is matched against the resolved full path, since `name` may be relative and would
  // give another key.
  strike(HostCall::lock_for_edit, found.path);
  // Locks of this program count as well as those held elsewhere. Since an edit locks the directory
  // too, a second edit of any file in the same directory is refused until the first lets go.
  const auto held = [&](const std::string& path) {
    return held_elsewhere_.count(key(path)) != 0 || held_here_.count(key(path)) != 0;
  };
  const std::string directory = split_last(found.path).first;
  if (held(directory)) throw HostError(Step::locking, EWOULDBLOCK);
  std::vector<std::string> keys{key(directory)};
  const bool file = files_->exists(found.path);
  if (file) {
    refuse_unless_regular(found.path);
    if (held(found.path)) throw HostError(Step::locking, EWOULDBLOCK);
    keys.push_back(key(found.path));
  }
  // For an existing "C:/LIVE/A.TXT" the lock holds "C:\LIVE" and "C:\LIVE\A.TXT"; for a missing
  // file, just the directory. The lock is in force before the action runs, and if the action
  // throws, the unique_ptr releases it.
  auto lock = std::make_unique<Lock>(*this, found.path, std::move(keys), file);
  follow(HostCall::lock_for_edit, found.path);
  return lock;
}

}  // namespace pellix::sim
