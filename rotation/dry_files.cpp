#include "rotation/dry_files.h"

#include <algorithm>
#include <cstring>

#include "host/ascii.h"

namespace pellix {

namespace {

using host::Access;
using host::Outcome;
using host::Result;

// A failed call's outcome, as the result of another call.
Result<uint16_t> failed_as(const Outcome& outcome) {
  Result<uint16_t> r;
  static_cast<Outcome&>(r) = outcome;
  return r;
}

std::string_view last_component(std::string_view path) {
  const size_t cut = path.find_last_of("\\/");
  return cut == std::string_view::npos ? path : path.substr(cut + 1);
}

}  // namespace

DryFiles::~DryFiles() {
  for (const auto& [handle, file] : open_) {
    if (file.disk) disk_.close(*file.disk);
  }
}

std::optional<std::string> DryFiles::written(std::string_view name) const {
  for (const auto& [path, content] : contents_) {
    if (!host::same_without_case(last_component(path), name)) continue;
    if (content.written_from == Content::kUnwritten) return std::string();
    return content.tail.substr(static_cast<size_t>(content.written_from - content.kept));
  }
  return std::nullopt;
}

DryFiles::Open* DryFiles::in_memory(uint16_t handle) {
  const auto found = open_.find(handle);
  return found == open_.end() ? nullptr : &found->second;
}

// Numbers from the top down, which the platform's own handles never reach.
uint16_t DryFiles::memory_handle() const {
  uint16_t handle = UINT16_MAX;
  while (open_.contains(handle)) --handle;
  return handle;
}

Result<uint16_t> DryFiles::open_in_memory(Content& content, const std::string& path) {
  Result<uint16_t> r;
  Open file{&content, std::nullopt, 0};
  if (content.kept > 0) {
    const Result<uint16_t> disk = disk_.open(path, Access::read);
    if (!disk.ok()) return disk;
    file.disk = disk.value;
    r.value = disk.value;
  } else {
    r.value = memory_handle();
  }
  open_.emplace(r.value, file);
  return r;
}

Result<uint16_t> DryFiles::open(const std::string& path, Access access) {
  const std::string key = host::upper_cased(path);
  const auto known = contents_.find(key);
  if (known != contents_.end()) return open_in_memory(known->second, path);
  if (access == Access::read) return disk_.open(path, access);
  // What the run would be refused for what the file is, the dry run is refused too.
  if (const Result<std::string> refusal = disk_.write_refusal(path); !refusal.ok()) {
    return failed_as(refusal);
  }
  const Result<uint16_t> disk = disk_.open(path, Access::read);
  if (!disk.ok()) return disk;
  // A device or a pipe has no size to keep: what the run writes is all there is.
  const Result<int64_t> size = disk_.seek(disk.value, 0, host::SeekFrom::end);
  Content& content = contents_[key];
  content.kept = size.ok() ? size.value : 0;
  open_.emplace(disk.value, Open{&content, disk.value, 0});
  return disk;
}

Result<uint16_t> DryFiles::create(const std::string& path) {
  if (const Result<std::string> refusal = disk_.write_refusal(path); !refusal.ok()) {
    return failed_as(refusal);
  }
  Content& content = contents_[host::upper_cased(path)];
  content = Content{};
  content.written_from = 0;
  Result<uint16_t> r;
  r.value = memory_handle();
  open_.emplace(r.value, Open{&content, std::nullopt, 0});
  return r;
}

Outcome DryFiles::close(uint16_t handle) {
  Open* file = in_memory(handle);
  if (file == nullptr) return disk_.close(handle);
  const std::optional<uint16_t> disk = file->disk;
  open_.erase(handle);
  return disk ? disk_.close(*disk) : Outcome{};
}

Result<uint16_t> DryFiles::read_disk(uint16_t disk, int64_t position, uint8_t* buffer,
                                     uint16_t count) {
  const Result<int64_t> at = disk_.seek(disk, position, host::SeekFrom::start);
  if (!at.ok()) return failed_as(at);
  return disk_.read(disk, buffer, count);
}

Result<uint16_t> DryFiles::read(uint16_t handle, uint8_t* buffer, uint16_t count) {
  Open* file = in_memory(handle);
  if (file == nullptr) return disk_.read(handle, buffer, count);
  const Content& content = *file->content;
  Result<uint16_t> r;
  if (file->position < content.kept) {
    const auto wanted =
        static_cast<uint16_t>(std::min<int64_t>(count, content.kept - file->position));
    r = read_disk(*file->disk, file->position, buffer, wanted);
  } else if (file->position < content.size()) {
    const auto from = static_cast<size_t>(file->position - content.kept);
    r.value = static_cast<uint16_t>(std::min<size_t>(count, content.tail.size() - from));
    std::memcpy(buffer, content.tail.data() + from, r.value);
  }
  if (r.ok()) file->position += r.value;
  return r;
}

Outcome DryFiles::take_in(Open& file, int64_t position) {
  Content& content = *file.content;
  std::string bytes(static_cast<size_t>(content.kept - position), '\0');
  size_t have = 0;
  while (have < bytes.size()) {
    const auto count = static_cast<uint16_t>(std::min<size_t>(UINT16_MAX, bytes.size() - have));
    const Result<uint16_t> got = read_disk(*file.disk, position + static_cast<int64_t>(have),
                                           reinterpret_cast<uint8_t*>(bytes.data() + have), count);
    if (!got.ok()) return got;
    if (got.value == 0) break;  // the disk file has shrunk since: the rest reads as zeros
    have += got.value;
  }
  content.tail.insert(0, bytes);
  content.kept = position;
  return {};
}

// A count of 0 cuts the file at the position, as the platform's write does.
Result<uint16_t> DryFiles::write(uint16_t handle, const uint8_t* buffer, uint16_t count) {
  Open* file = in_memory(handle);
  if (file == nullptr) return disk_.write(handle, buffer, count);
  Content& content = *file->content;
  const int64_t at = file->position;
  Result<uint16_t> r;
  if (count == 0) {
    if (at <= content.kept) {
      content.kept = at;
      content.tail.clear();
    } else {
      content.tail.resize(static_cast<size_t>(at - content.kept));
    }
  } else {
    if (at < content.kept) {
      const Outcome taken = take_in(*file, at);
      if (!taken.ok()) return failed_as(taken);
    }
    const auto from = static_cast<size_t>(at - content.kept);
    if (content.tail.size() < from + count) content.tail.resize(from + count);
    std::memcpy(content.tail.data() + from, buffer, count);
    r.value = count;
    file->position += count;
  }
  content.written_from = std::min(content.written_from, at);
  return r;
}

Result<int64_t> DryFiles::seek(uint16_t handle, int64_t offset, host::SeekFrom from) {
  Open* file = in_memory(handle);
  if (file == nullptr) return disk_.seek(handle, offset, from);
  int64_t base = 0;
  if (from == host::SeekFrom::current) base = file->position;
  if (from == host::SeekFrom::end) base = file->content->size();
  const int64_t target = base + offset;
  // A seek before the start of a file on the disk is refused by the disk, as it
  // refuses the run's own (its error or critical error, and the extended error
  // the file layer asks for next), so that the dry run ends as the run would.
  if (target < 0 && file->disk) return disk_.seek(*file->disk, target, host::SeekFrom::start);
  Result<int64_t> r;
  if (target < 0) {
    // A file that only memory holds refuses it as the POSIX host refuses it
    // (lseek's EINVAL): a general failure of the disk.
    r.critical = host::CriticalError{host::critical::general_failure, false,
                                     host::critical_extended_error(host::critical::general_failure)};
    return r;
  }
  file->position = target;
  r.value = file->position;
  return r;
}

// A file made in memory is a disk file of the current drive.
Result<uint16_t> DryFiles::device_info(uint16_t handle) {
  Open* file = in_memory(handle);
  if (file == nullptr) return disk_.device_info(handle);
  if (file->disk) return disk_.device_info(*file->disk);
  Result<uint16_t> r;
  r.value = disk_.current_drive();
  return r;
}

// Nothing reaches a device the run would write to.
Outcome DryFiles::set_device_info(uint16_t handle, uint16_t word) {
  if (in_memory(handle) == nullptr) return disk_.set_device_info(handle, word);
  return {};
}

Result<bool> DryFiles::input_ready(uint16_t handle) {
  Open* file = in_memory(handle);
  if (file == nullptr) return disk_.input_ready(handle);
  Result<bool> r;
  r.value = file->position < file->content->size();
  return r;
}

}  // namespace pellix
