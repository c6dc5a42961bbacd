/*
 * Answers the file services from memory: a tree of nodes under each drive, a table of devices, and
 * handles that point into either. A call that a fault can hit first passes admitted, which traces
 * it, tells the watch and lets an armed fault strike before the tree is touched. Refusals end in
 * refused, which keeps the extended error for a later question. A disk file's bytes live in its
 * node, while store_ holds the position and moves the bytes under the same handle number. Set-up
 * and inspection pass by the trace and the faults, and many of them throw on a bad argument.
 */
#include "host/sim/sim_files.h"

#include <algorithm>
#include <stdexcept>
#include <string_view>

#include "host/ascii.h"

namespace pellix::sim {

namespace err = host::dos_error;

namespace {

// The platform refuses a device word for a disk file with "invalid function".
constexpr uint16_t kInvalidFunction = 1;
// Device information of a disk file: bits 0 to 5 the drive (0 for A:), bit 6 set
// while the file has not been written since it was opened.
constexpr uint16_t kNotWritten = 0x0040;

using host::same_without_case;
using host::upper_cased;

bool is_separator(char c) {
  return c == '\\' || c == '/';
}

// The last component of a path, without its extension: what names a device.
std::string device_part(std::string_view path) {
  // Directories go first, then a drive as in C:CON, then everything from the first dot:
  // C:\WORK\con.txt gives CON, so neither a directory nor an extension hides a device.
  const size_t slash = path.find_last_of("\\/");
  if (slash != std::string_view::npos) path.remove_prefix(slash + 1);
  if (path.size() >= 2 && path[1] == ':') path.remove_prefix(2);
  return upper_cased(std::string(path.substr(0, path.find('.'))));
}

// A name the platform can give a new directory entry.
bool valid_entry_name(std::string_view name) {
  if (name.empty()) return false;
  for (char c : name) {
    // The cast matters where char is signed: a byte from 128 up would be negative there and be
    // refused as a control character.
    if (static_cast<unsigned char>(c) < 32) return false;
    if (std::string_view("\"*+,/:;<=>?[\\]|").find(c) != std::string_view::npos) return false;
  }
  return true;
}

const char* access_name(host::Access access) {
  switch (access) {
    case host::Access::read:
      return "read";
    case host::Access::write:
      return "write";
    case host::Access::read_write:
      return "read_write";
  }
  return "?";
}

const char* from_name(host::SeekFrom from) {
  switch (from) {
    case host::SeekFrom::start:
      return "start";
    case host::SeekFrom::current:
      return "current";
    case host::SeekFrom::end:
      return "end";
  }
  return "?";
}

}  // namespace

Fault Fault::platform_error(uint16_t error, uint16_t extended_error) {
  Fault f;
  f.effect = Effect::error;
  f.error = error;
  f.extended_error = extended_error;
  return f;
}

Fault Fault::critical_error(uint8_t condition, bool character_device,
                            std::optional<uint16_t> extended_error) {
  Fault f;
  f.effect = Effect::critical;
  // The platform's extended errors 19 to 31 stand for the conditions 0 to 12.
  f.critical = {condition, character_device,
                extended_error.value_or(host::critical_extended_error(condition))};
  return f;
}

// Lets the write go on but caps what it stores. due_fault matches it to writes that carry bytes,
// and write takes the smaller of the count and the cap, so a cap above the count changes nothing.
Fault Fault::short_write(uint16_t stored) {
  Fault f;
  f.effect = Effect::short_write;
  f.stored = stored;
  return f;
}

Fault Fault::stop_request() {
  Fault f;
  f.effect = Effect::stopped;
  return f;
}

// Compares without case but leaves the stored spelling alone, so README and readme are one entry.
// Null when no child has the name.
std::shared_ptr<SimFiles::Node> SimFiles::Node::find(const std::string& name) const {
  for (const auto& child : children)
    if (same_without_case(child->name, name)) return child;
  return nullptr;
}

SimFiles::SimFiles() {
  add_drive('C');
  // CON has to be in the table before the standard input handle below looks it up, as at() throws
  // for a missing key.
  add_device("CON", {},
             host::device_bit::character_device | host::device_bit::console_input |
                 host::device_bit::console_output);
  handles_.resize(5);  // 0 to 4 are the standard handles; only 0 is served here
  Handle input;
  input.device = devices_.at("CON");
  input.access = host::Access::read_write;
  input.key = "CON";
  handles_[host::kStandardInput] = input;
}

// ---- Set-up and inspection ----

void SimFiles::add_drive(char letter) {
  Drive& d = drives_[upper_cased(letter)];
  // Adding a drive that is there already keeps its files, its current directory and its capacity.
  if (!d.root) {
    d.root = std::make_shared<Node>();
    d.root->directory = true;
  }
}

// Handles open on the drive's files go on working, since they share ownership of the nodes. New
// paths to the drive fail with path_not_found, and room sees no limit for it any more.
void SimFiles::remove_drive(char letter) {
  drives_.erase(upper_cased(letter));
}

void SimFiles::set_current_drive(char letter) {
  if (!drives_.count(upper_cased(letter))) throw std::invalid_argument("no such drive");
  current_drive_ = upper_cased(letter);
}

void SimFiles::set_current_directory(char letter, const std::string& directory) {
  // The separator put in front makes the text count from the root, whatever the current directory
  // is. One that the text brings itself only yields an empty part, which parse skips.
  const auto p = parse(std::string{upper_cased(letter), ':', '\\'} + directory);
  auto d = p ? drives_.find(p->drive) : drives_.end();
  if (d == drives_.end()) throw std::invalid_argument("no such drive: " + directory);
  std::vector<std::string> stored;
  std::shared_ptr<Node> dir = d->second.root;
  for (const std::string& part : p->parts) {
    dir = dir->find(part);
    if (!dir || !dir->directory) throw std::invalid_argument("no such directory: " + directory);
    stored.push_back(dir->name);
  }
  // Set after the whole walk, so a missing part leaves the former directory in force. The names
  // are the tree's own spelling, which current_path then shows.
  d->second.current = stored;
}

// Walks the first `depth` parts, creating what is missing, and gives the last directory; `depth`
// must not exceed the number of parts. Entry limits and device names are not looked at here.
// Directories made before a throw remain.
std::shared_ptr<SimFiles::Node> SimFiles::make_directories(const Path& path, size_t depth) {
  auto d = drives_.find(path.drive);
  if (d == drives_.end()) throw std::invalid_argument("no such drive");
  std::shared_ptr<Node> dir = d->second.root;
  for (size_t i = 0; i < depth; ++i) {
    std::shared_ptr<Node> next = dir->find(path.parts[i]);
    if (!next) {
      next = std::make_shared<Node>();
      next->name = path.parts[i];
      next->directory = true;
      dir->children.push_back(next);
    }
    if (!next->directory) throw std::invalid_argument("a file stands for a directory");
    dir = next;
  }
  return dir;
}

void SimFiles::add_directory(const std::string& path) {
  const auto p = parse(path);
  if (!p) throw std::invalid_argument("bad path: " + path);
  make_directories(*p, p->parts.size());
}

// Gives the node of an existing file rather than a new one, so that adding a file again replaces
// its bytes but keeps its read-only mark, and handles open on it see the new content.
std::shared_ptr<SimFiles::Node> SimFiles::make_file(const std::string& path) {
  const auto p = parse(path);
  if (!p || p->parts.empty()) throw std::invalid_argument("bad path: " + path);
  std::shared_ptr<Node> dir = make_directories(*p, p->parts.size() - 1);
  std::shared_ptr<Node> file = dir->find(p->parts.back());
  if (file && file->directory) throw std::invalid_argument("a directory is there: " + path);
  if (!file) {
    file = std::make_shared<Node>();
    file->name = p->parts.back();
    dir->children.push_back(file);
  }
  return file;
}

void SimFiles::add_file(const std::string& path, const std::string& bytes) {
  add_sparse_file(path, static_cast<int64_t>(bytes.size()), bytes);
}

void SimFiles::add_sparse_file(const std::string& path, int64_t size, const std::string& tail) {
  if (size < static_cast<int64_t>(tail.size())) throw std::invalid_argument("tail past the size");
  std::shared_ptr<Node> file = make_file(path);
  // The part before the tail is a hole that is held as a number alone: a size of 1000 with a tail
  // of 3 bytes makes a hole of 997. add_file passes the whole content as tail and so gets a hole
  // of 0.
  file->data = host::MemoryFile{size - static_cast<int64_t>(tail.size()), tail};
}

SimFiles::Found SimFiles::find_or_throw(const std::string& path) const {
  Found f = find(path);
  if (f.error || !f.node) throw std::invalid_argument("no such file or directory: " + path);
  return f;
}

void SimFiles::set_read_only(const std::string& path, bool read_only) {
  find_or_throw(path).node->read_only = read_only;
}

void SimFiles::set_unwritable(const std::string& path, const std::string& what) {
  find_or_throw(path).node->unwritable = what;
}

void SimFiles::set_capacity(char letter, uint64_t bytes) {
  auto d = drives_.find(upper_cased(letter));
  if (d == drives_.end()) throw std::invalid_argument("no such drive");
  d->second.capacity = bytes;
}

void SimFiles::set_entry_limit(const std::string& directory, size_t entries) {
  const Found f = find_or_throw(directory);
  if (!f.node->directory) throw std::invalid_argument("not a directory: " + directory);
  f.node->entry_limit = entries;
}

void SimFiles::add_device(const std::string& name, const std::string& input, uint16_t info) {
  const std::string key = device_part(name);
  // The reference lets a new name fill its slot in the table. A known device is kept as the same
  // object, so open handles read the new input from its start, and the output collected so far
  // stays.
  std::shared_ptr<Device>& device = devices_[key];
  if (!device) {
    device = std::make_shared<Device>();
    device->name = key;
  }
  device->info = info | host::device_bit::character_device;
  device->input = input;
  device->input_taken = 0;
}

void SimFiles::redirect_standard_input(const std::string& path) {
  const Found f = find(path);
  // find leaves both the file and the device empty for a missing name without setting an error, so
  // this has to ask for one of them.
  if (f.error || !(f.device || (f.node && !f.node->directory)))
    throw std::invalid_argument("no such file or device: " + path);
  Handle input;
  input.file = f.node;
  input.device = f.device;
  input.drive = f.drive;
  // With the key set, a fault armed for this path also hits calls on standard input.
  input.key = key_of(path);
  place(host::kStandardInput, input);
}

void SimFiles::arm(const Trigger& when, const Fault& fault) {
  // The key is worked out now: a relative path is taken from the directory current at arming, and
  // a device must be known by then to be matched by its name. An empty path stays an empty key,
  // which matches calls on whatever file.
  armed_.push_back(Armed{when, fault, when.path.empty() ? "" : key_of(when.path)});
}

bool SimFiles::exists(const std::string& path) const {
  const Found f = find(path);
  // A device has no node, so its name does not count as existing here.
  return !f.error && f.node;
}

std::shared_ptr<SimFiles::Node> SimFiles::file_node(const std::string& path) const {
  const Found f = find(path);
  if (f.error || !f.node || f.node->directory) throw std::out_of_range("no such file: " + path);
  return f.node;
}

std::string SimFiles::file_bytes(const std::string& path, int64_t from) const {
  const host::MemoryFile& file = file_node(path)->data;
  // A start outside the file is moved to its nearer end, so one past the end gives an empty
  // string. With a hole of 10 and the bytes AB, a start of 8 gives two zero bytes and then AB, and
  // a start of 11 gives B.
  from = std::clamp<int64_t>(from, 0, file.size());
  if (from >= file.hole) return file.bytes.substr(static_cast<size_t>(from - file.hole));
  return std::string(static_cast<size_t>(file.hole - from), '\0') + file.bytes;
}

int64_t SimFiles::file_size(const std::string& path) const {
  return file_node(path)->data.size();
}

std::vector<std::string> SimFiles::entries(const std::string& directory) const {
  const Found f = find_or_throw(directory);
  std::vector<std::string> names;
  for (const auto& child : f.node->children) names.push_back(child->name);
  return names;
}

std::string SimFiles::device_output(const std::string& name) const {
  return devices_.at(device_part(name))->output;
}

uint16_t SimFiles::device_word(const std::string& name) const {
  return devices_.at(device_part(name))->info;
}

size_t SimFiles::open_handles() const {
  // Starts past the five standard slots, so standard input does not count towards the handle
  // limit. The constructor makes the table at least that long, which the iterator sum relies on.
  return static_cast<size_t>(std::count_if(handles_.begin() + 5, handles_.end(),
                                           [](const auto& h) { return h.has_value(); }));
}

bool SimFiles::is_directory(const std::string& path) const {
  const Found f = find(path);
  return !f.error && f.node && f.node->directory;
}

bool SimFiles::is_read_only(const std::string& path) const {
  const Found f = find(path);
  return !f.error && f.node && f.node->read_only;
}

std::string SimFiles::unwritable(const std::string& path) const {
  const Found f = find(path);
  return !f.error && f.node ? f.node->unwritable : std::string();
}

std::optional<std::string> SimFiles::stored_path(const std::string& path) const {
  const auto p = parse(path);
  const auto d = p ? drives_.find(p->drive) : drives_.end();
  if (d == drives_.end()) return std::nullopt;
  std::string stored{p->drive, ':'};
  std::shared_ptr<Node> node = d->second.root;
  // Walks the tree without asking for devices, so a file that a device shadows is still found
  // here. A part below a file ends the walk with nothing.
  for (const std::string& part : p->parts) {
    node = node->directory ? node->find(part) : nullptr;
    if (!node) return std::nullopt;
    stored += '\\' + node->name;
  }
  if (p->parts.empty()) stored += '\\';
  return stored;
}

std::string SimFiles::current_path() const {
  std::string path{current_drive_, ':'};
  for (const std::string& part : drives_.at(current_drive_).current) path += '\\' + part;
  if (path.size() == 2) path += '\\';
  return path;
}

void SimFiles::remove(const std::string& path) {
  const Found f = find_or_throw(path);
  if (!f.parent) throw std::invalid_argument("the root stays: " + path);
  auto& children = f.parent->children;
  // The entry goes but the node lives on while a handle shares it, so an open file can still be
  // read and written after its removal. A directory goes with everything below it.
  children.erase(std::find(children.begin(), children.end(), f.node));
}

// ---- Paths ----

std::optional<SimFiles::Path> SimFiles::parse(const std::string& path) const {
  Path p;
  p.drive = current_drive_;
  std::string_view rest = path;
  if (rest.size() >= 2 && rest[1] == ':') {
    p.drive = upper_cased(rest[0]);
    rest.remove_prefix(2);
  }
  // Without a leading separator the path continues from the current directory of its own drive:
  // with C: at \WORK, C:A.TXT becomes WORK and A.TXT. For an unknown drive the parts stay bare,
  // and the callers find the drive missing.
  if (rest.empty() || !is_separator(rest.front())) {
    const auto d = drives_.find(p.drive);
    if (d != drives_.end()) p.parts = d->second.current;
  }
  while (!rest.empty()) {
    const size_t end = std::min(rest.find_first_of("\\/"), rest.size());
    const std::string_view part = rest.substr(0, end);
    // The smaller value keeps the last part, which has no separator after it, from removing one
    // character more than is left.
    rest.remove_prefix(std::min(end + 1, rest.size()));
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      // Going above the root makes the whole path invalid, which find reports as path_not_found.
      if (p.parts.empty()) return std::nullopt;
      p.parts.pop_back();
      continue;
    }
    p.parts.emplace_back(part);
  }
  return p;
}

std::shared_ptr<SimFiles::Device> SimFiles::device_named(const std::string& component) const {
  const auto d = devices_.find(device_part(component));
  return d == devices_.end() ? nullptr : d->second;
}

// Devices are known by name in every directory that exists; a device shadows a
// file of the same name.
SimFiles::Found SimFiles::find(const std::string& path) const {
  Found f;
  const auto p = parse(path);
  const auto d = p ? drives_.find(p->drive) : drives_.end();
  if (d == drives_.end()) {
    f.error = err::path_not_found;
    return f;
  }
  f.drive = p->drive;
  std::shared_ptr<Node> dir = d->second.root;
  if (p->parts.empty()) {
    f.node = dir;
    return f;
  }
  for (size_t i = 0; i + 1 < p->parts.size(); ++i) {
    dir = dir->find(p->parts[i]);
    // A missing directory is path_not_found, while a missing last part is no error here: node
    // stays null, and parent and name tell create where to put the new entry.
    if (!dir || !dir->directory) {
      f.error = err::path_not_found;
      return f;
    }
  }
  f.parent = dir;
  f.name = p->parts.back();
  f.device = device_named(f.name);
  if (!f.device) f.node = dir->find(f.name);
  return f;
}

// A path fault names a file by its full path in capitals, a device by its name.
std::string SimFiles::key_of(const std::string& path) const {
  const auto p = parse(path);
  if (!p) return upper_cased(path);
  // The directories before a device's name are dropped, so C:\WORK\CON and CON share one key, as
  // they share one device.
  if (!p->parts.empty() && device_named(p->parts.back())) return device_part(p->parts.back());
  std::string key{p->drive, ':'};
  for (const std::string& part : p->parts) key += '\\' + upper_cased(part);
  if (p->parts.empty()) key += '\\';
  return key;
}

// The bytes of file data the drive has room for; without a capacity, no end. A
// sparse file's hole takes none.
uint64_t SimFiles::room(char drive) const {
  const auto d = drives_.find(drive);
  if (d == drives_.end() || !d->second.capacity) return UINT64_MAX;
  uint64_t used = 0;
  std::vector<const Node*> todo{d->second.root.get()};
  while (!todo.empty()) {
    const Node* n = todo.back();
    todo.pop_back();
    // Directories are walked like files and add nothing, as their own data stays empty. The sum is
    // taken anew at each question, so no running total has to follow writes, cuts and removals.
    used += n->data.bytes.size();
    for (const auto& child : n->children) todo.push_back(child.get());
  }
  // The comparison keeps the unsigned difference from wrapping when a test sets a capacity below
  // what is already stored.
  return *d->second.capacity > used ? *d->second.capacity - used : 0;
}

// ---- Calls, faults and handles ----

void SimFiles::note(const std::string& line) {
  // Told first, so that a watch that throws here leaves the count and the trace without the call.
  if (watch_) watch_->any_call();
  // Cleared for each call and set again in admitted once the watch has been told of it, so that
  // refused reports no refusal for a call the watch knows nothing of.
  watched_call_ = false;
  ++calls_;
  trace_.push_back(line);
}

// Goes through the armed faults in the order they were armed and gives the first that is due. The
// others still count the call, and one whose turn falls on it is used up without striking. With
// nth 3 a fault hits the third match alone, when persistent the third and later ones, and with nth
// 0 each match.
std::optional<Fault> SimFiles::due_fault(Call call, const std::string& key, uint16_t count) {
  std::optional<Fault> due;
  for (auto it = armed_.begin(); it != armed_.end();) {
    const Trigger& when = it->when;
    const bool kind = !when.call || *when.call == call ||
                      std::find(when.also.begin(), when.also.end(), call) != when.also.end();
    const bool matches =
        kind && (it->key.empty() || it->key == key) &&
        (it->fault.effect != Fault::Effect::short_write || (call == Call::write && count > 0));
    // A call that does not match leaves `seen` as it is, so nth counts among a fault's own matches
    // and not among all calls.
    if (!matches) {
      ++it;
      continue;
    }
    ++it->seen;
    const bool now = when.nth == 0 || it->seen == when.nth || (when.persistent && it->seen > when.nth);
    if (now && !due) due = it->fault;
    // A fault for the nth call alone has had its turn.
    it = when.nth != 0 && !when.persistent && it->seen >= when.nth ? armed_.erase(it) : it + 1;
  }
  if (due) ++fired_;
  return due;
}

// The gate of the calls a fault can hit: true lets the call go on, false means `out` already holds
// the fault. The numbers are given before the watch is told, so a test can arm a fault for just
// that call in a later run. A short write counts as admitted and is handed back through
// `short_write`, as the write itself has to apply it.
bool SimFiles::admitted(host::Outcome& out, FileCallNote call, const std::string& key,
                        std::optional<Fault>* short_write) {
  note(call.line);
  call.nth = ++fallible_calls_;
  if (call.call == Call::write && call.count > 0) call.nth_with_bytes = ++writes_with_bytes_;
  if (watch_) {
    watch_->file_call(call);
    watched_call_ = true;
  }
  const std::optional<Fault> fault =
      due_fault(call.call, key, call.call == Call::write ? call.count : 1);
  if (!fault) return true;
  if (short_write && fault->effect == Fault::Effect::short_write) {
    *short_write = fault;
    return true;
  }
  strike(out, *fault);
  return false;
}

SimFiles::Handle* SimFiles::admitted_on(host::Outcome& out, const FileCallNote& call,
                                        std::optional<Fault>* short_write) {
  // The fault comes before the look at the handle, so one armed without a path strikes even on a
  // closed handle, whose key is empty. Null means that `out` holds the refusal and the caller must
  // return it.
  if (!admitted(out, call, handle_key(call.handle), short_write)) return nullptr;
  Handle* h = handle_at(call.handle);
  if (!h) refuse(out, err::invalid_handle);
  return h;
}

// Passes on a result of the store after noting its error, so that extended_error knows of failures
// found there as well. A critical error goes before a plain one.
template <class R>
R SimFiles::answered(R out) {
  if (out.critical) {
    refused(out.critical->extended_error);
  } else if (out.error) {
    refused(out.error);
  }
  return out;
}

void SimFiles::refused(uint16_t extended) {
  // Calls that succeed do not clear this, so extended_error goes on giving the latest refusal.
  last_extended_ = extended;
  if (watch_ && watched_call_) watch_->file_refused();
}

void SimFiles::refuse(host::Outcome& out, uint16_t error, uint16_t extended) {
  out.error = error;
  // An extended error of 0 means there is none apart, and the plain error then serves for both.
  refused(extended ? extended : error);
}

void SimFiles::strike(host::Outcome& out, const Fault& fault) {
  if (fault.effect == Fault::Effect::stopped) {
    out.stopped = true;
    refused(last_extended_);  // given up, with no error of its own
  } else if (fault.effect == Fault::Effect::critical) {
    out.critical = fault.critical;
    refused(fault.critical.extended_error);
  } else {
    refuse(out, fault.error, fault.extended_error);
  }
}

SimFiles::Handle* SimFiles::handle_at(uint16_t handle) {
  if (handle >= handles_.size() || !handles_[handle]) return nullptr;
  return &*handles_[handle];
}

std::string SimFiles::handle_key(uint16_t handle) {
  const Handle* h = handle_at(handle);
  return h ? h->key : "";
}

std::optional<uint16_t> SimFiles::free_handle() const {
  // The limit counts open handles, not slots. The lowest free slot is given, so a closed number is
  // used again; it may lie one past the table's end, and place then grows the table.
  if (open_handles() >= handle_limit_) return std::nullopt;
  size_t slot = 5;
  while (slot < handles_.size() && handles_[slot]) ++slot;
  return static_cast<uint16_t>(slot);
}

// A disk file's handle is served by the store under the same number.
void SimFiles::place(uint16_t slot, Handle h) {
  if (slot >= handles_.size()) handles_.resize(slot + 1);
  // The store must give up the slot's former file before it opens another under the same number,
  // as happens when standard input is redirected twice. Growing the table can move the handles, so
  // a pointer from handle_at must not be kept across this call.
  if (store_.holds(slot)) store_.close(slot);
  if (h.file) {
    // The store's file is the node's data, and keeps the node alive while open.
    store_.open(std::shared_ptr<host::MemoryFile>(h.file, &h.file->data), h.access, slot);
  }
  handles_[slot] = std::move(h);
}

// Stores up to `count` bytes at the handle's position, as many as the disk has room
// for, and gives the number stored.
uint16_t SimFiles::store_what_fits(uint16_t handle, Handle& h, const uint8_t* buffer,
                                   uint16_t count) {
  // Overwriting inside the file needs no room, only growth does. With a size of 100, room for 10
  // and a position of 95, the end is 110, and of 20 bytes asked 15 are stored. Without a capacity
  // the room is UINT64_MAX, which would turn negative in the sum; the cap at UINT32_MAX prevents
  // that.
  const int64_t position = store_.position(handle);
  const int64_t end =
      h.file->data.size() + static_cast<int64_t>(std::min<uint64_t>(room(h.drive), UINT32_MAX));
  count = static_cast<uint16_t>(position >= end ? 0 : std::min<int64_t>(count, end - position));
  // The store must not be called with 0 bytes, since that would cut or extend the file at the
  // position. A full disk therefore gives 0 stored bytes and leaves the file as it is.
  if (count == 0) return 0;
  store_.write(handle, buffer, count);
  h.written = true;
  return count;
}

// ---- host::Files ----

uint8_t SimFiles::current_drive() {
  note("current_drive");
  return static_cast<uint8_t>(current_drive_ - 'A');
}

host::Result<std::string> SimFiles::current_directory(uint8_t drive) {
  host::Result<std::string> r;
  const std::string line = "current_directory " + std::to_string(drive);
  if (!admitted(r, {.call = Call::current_directory, .line = line}, "")) return r;
  // 0 is the current drive, 1 A:, 2 B:, ...
  const char letter = drive == 0 ? current_drive_ : static_cast<char>('A' + drive - 1);
  // The bound comes first because a number above 26 gives a character beyond Z, or one that has
  // wrapped round, which must not be looked up as a drive.
  const auto d = drive <= 26 ? drives_.find(letter) : drives_.end();
  if (d == drives_.end()) {
    refuse(r, err::invalid_drive);
    return r;
  }
  for (const std::string& part : d->second.current) {
    if (!r.value.empty()) r.value += '\\';
    r.value += part;
  }
  return r;
}

host::Result<uint16_t> SimFiles::open(const std::string& path, host::Access access) {
  host::Result<uint16_t> r;
  const std::string key = key_of(path);
  const std::string line = "open " + path + " " + access_name(access);
  if (!admitted(r, {.call = Call::open, .line = line, .access = access}, key)) return r;
  // The handle is secured before the path is looked at, so with no handle left the answer is
  // too_many_open_files even for a missing file.
  const auto slot = free_handle();
  if (!slot) {
    refuse(r, err::too_many_open_files);
    return r;
  }
  const Found f = find(path);
  if (f.error) {
    refuse(r, f.error);
    return r;
  }
  if (!f.device) {
    if (!f.node) {
      refuse(r, err::file_not_found);
      return r;
    }
    const bool writing = access != host::Access::read;
    // Reading a read-only or unwritable file is allowed, while a directory is refused for every
    // access. Devices skip these checks.
    if (f.node->directory || (writing && (f.node->read_only || !f.node->unwritable.empty()))) {
      refuse(r, err::access_denied);
      return r;
    }
  }
  place(*slot, Handle{f.node, f.device, access, f.drive, false, key});
  r.value = *slot;
  return r;
}

host::Result<uint16_t> SimFiles::create(const std::string& path) {
  host::Result<uint16_t> r;
  const std::string key = key_of(path);
  if (!admitted(r, {.call = Call::create, .line = "create " + path}, key)) return r;
  // Asked before anything changes: without a free handle an existing file keeps its bytes and no
  // new entry appears.
  const auto slot = free_handle();
  if (!slot) {
    refuse(r, err::too_many_open_files);
    return r;
  }
  const Found f = find(path);
  if (f.error) {
    refuse(r, f.error);
    return r;
  }
  std::shared_ptr<Node> file = f.node;
  if (f.device) {
    // Creating a device's name opens the device.
  } else if (file) {
    if (file->directory || file->read_only || !file->unwritable.empty()) {
      refuse(r, err::access_denied);
      return r;
    }
    // Empties the file in its own node, so other handles open on it see it empty too. Its name
    // keeps the spelling it had.
    file->data = {};
  } else {
    if (!valid_entry_name(f.name)) {
      refuse(r, err::path_not_found);
      return r;
    }
    if (f.parent->entry_limit && f.parent->children.size() >= *f.parent->entry_limit) {
      // The plain error is the same as for a read-only file; the extended one tells that the
      // directory is full.
      refuse(r, err::access_denied, err::no_directory_entry);
      return r;
    }
    file = std::make_shared<Node>();
    file->name = f.name;
    f.parent->children.push_back(file);
  }
  place(*slot, Handle{file, f.device, host::Access::read_write, f.drive, false, key});
  r.value = *slot;
  return r;
}

host::Outcome SimFiles::close(uint16_t handle) {
  host::Outcome r;
  const std::string line = "close " + std::to_string(handle);
  // A fault that strikes here leaves the handle open and its slot taken, so the file can be closed
  // again later.
  if (!admitted_on(r, {.call = Call::close, .line = line, .handle = handle})) return r;
  if (store_.holds(handle)) store_.close(handle);
  handles_[handle].reset();
  return r;
}

host::Result<uint16_t> SimFiles::read(uint16_t handle, uint8_t* buffer, uint16_t count) {
  host::Result<uint16_t> r;
  const std::string line = "read " + std::to_string(handle) + " " + std::to_string(count);
  Handle* h = admitted_on(r, {.call = Call::read, .line = line, .handle = handle, .count = count});
  if (!h) return r;
  if (h->access == host::Access::write) {
    refuse(r, err::access_denied);
    return r;
  }
  if (!h->device) return answered(store_.read(handle, buffer, count));
  Device& d = *h->device;
  // Gives what is left of the input when that is less than the count, and 0 once it is used up,
  // with no error. The place reached belongs to the device, so two handles on it share one stream.
  r.value = static_cast<uint16_t>(std::min<size_t>(count, d.input.size() - d.input_taken));
  std::copy_n(d.input.data() + d.input_taken, r.value, buffer);
  d.input_taken += r.value;
  return r;
}

host::Result<uint16_t> SimFiles::write(uint16_t handle, const uint8_t* buffer, uint16_t count) {
  host::Result<uint16_t> r;
  const std::string line = "write " + std::to_string(handle) + " " + std::to_string(count);
  std::optional<Fault> fault;
  Handle* h = admitted_on(
      r, {.call = Call::write, .line = line, .handle = handle, .data = buffer, .count = count},
      &fault);
  if (!h) return r;
  if (h->access == host::Access::read) {
    refuse(r, err::access_denied);
    return r;
  }
  // The cap is kept apart from the count, so a short write of 0 bytes still takes the path of a
  // write with bytes below and does not become a cut of the file.
  const uint16_t asked = fault ? std::min(count, fault->stored) : count;
  if (h->device) {
    h->device->output.append(reinterpret_cast<const char*>(buffer), asked);
    r.value = asked;
    return r;
  }
  if (count == 0) {
    // A count of 0 makes the position the end of the file: it cuts the file there,
    // or extends it when the position lies beyond the end and the disk has room.
    const int64_t position = store_.position(handle);
    const int64_t size = h->file->data.size();
    // Room matters only when the file grows: at position 150 in a file of 100 bytes, 50 more are
    // needed, and room for 40 refuses the call. A cut passes even on a full disk.
    if (position > size && static_cast<uint64_t>(position - size) > room(h->drive)) {
      refuse(r, err::access_denied);
      return r;
    }
    h->written = true;
    return answered(store_.write(handle, buffer, 0));
  }
  r.value = store_what_fits(handle, *h, buffer, asked);
  return r;
}

host::Result<int64_t> SimFiles::seek(uint16_t handle, int64_t offset, host::SeekFrom from) {
  host::Result<int64_t> r;
  const std::string line =
      "seek " + std::to_string(handle) + " " + std::to_string(offset) + " " + from_name(from);
  const Handle* h = admitted_on(r, {.call = Call::seek, .line = line, .handle = handle});
  if (!h || h->device) return r;  // a device has no position
  return answered(store_.seek(handle, offset, from));
}

host::Result<uint16_t> SimFiles::device_info(uint16_t handle) {
  host::Result<uint16_t> r;
  const std::string line = "device_info " + std::to_string(handle);
  const Handle* h = admitted_on(r, {.call = Call::device_info, .line = line, .handle = handle});
  if (!h) return r;
  // A file on C: gives 0x0042 until its handle has written, then 0x0002. The mark belongs to the
  // handle, so a write through another handle does not change it.
  r.value = h->device ? h->device->info
                      : static_cast<uint16_t>((h->drive - 'A') | (h->written ? 0 : kNotWritten));
  return r;
}

// Only a character device takes a device word, and only its low byte.
host::Outcome SimFiles::set_device_info(uint16_t handle, uint16_t word) {
  host::Outcome r;
  const std::string line = "set_device_info " + std::to_string(handle) + " " + std::to_string(word);
  const Handle* h = admitted_on(r, {.call = Call::set_device_info, .line = line, .handle = handle});
  if (!h) return r;
  if (!h->device || (word & 0xFF00) != 0) {
    refuse(r, kInvalidFunction);
    return r;
  }
  uint16_t& info = h->device->info;
  // The high byte stays as the device was set up, and the device bit is put back should the word
  // lack it, so that the device cannot turn into a disk file for device_info.
  info = static_cast<uint16_t>((info & 0xFF00) | word | host::device_bit::character_device);
  return r;
}

host::Result<bool> SimFiles::input_ready(uint16_t handle) {
  host::Result<bool> r;
  const std::string line = "input_ready " + std::to_string(handle);
  const Handle* h = admitted_on(r, {.call = Call::input_ready, .line = line, .handle = handle});
  if (!h) return r;
  if (!h->device) return answered(store_.input_ready(handle));
  r.value = h->device->input_taken < h->device->input.size();
  return r;
}

uint16_t SimFiles::extended_error() {
  note("extended_error");
  return last_extended_;
}

void SimFiles::disk_reset() {
  note("disk_reset");
  ++disk_resets_;
}

host::Result<std::string> SimFiles::write_refusal(const std::string& path) {
  // Traced but not passed through admitted, so no fault strikes it and it does not shift the
  // numbers that faults count by. A refusal still sets the extended error.
  note("write_refusal " + path);
  host::Result<std::string> r;
  const Found f = find(path);
  // A missing file, a bad path or a device gives an empty answer without an error: nothing that is
  // there stands against the write, and the open reports the rest.
  if (f.error || !f.node) return r;
  if (f.node->directory) {
    r.value = "a directory";
  } else if (f.node->read_only) {
    r.value = "a read-only file";
  } else {
    r.value = f.node->unwritable;
  }
  if (!r.value.empty()) refuse(r, err::access_denied);
  return r;
}

}  // namespace pellix::sim
