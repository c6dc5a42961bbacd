#include "rotation/dry_files.h"

#include <algorithm>

#include "host/ascii.h"

namespace pellix {

namespace {

using host::Access;
using host::Outcome;
using host::Result;

// A failed call's outcome, as the result of another call.
template <class T>
Result<T> failed_as(const Outcome& outcome) {
  Result<T> r;
  static_cast<Outcome&>(r) = outcome;
  return r;
}

std::string_view last_component(std::string_view path) {
  const size_t cut = path.find_last_of("\\/");
  return cut == std::string_view::npos ? path : path.substr(cut + 1);
}

}  // namespace

// The bytes of a file's hole are read through the handle itself: a handle on a
// file that has a hole is the disk's own.
DryFiles::DryFiles(host::Files& disk)
    : ForwardingFiles(disk),
      disk_(disk),
      memory_([this](uint16_t handle, int64_t at, uint8_t* buffer, uint16_t count) {
        return read_disk(handle, at, buffer, count);
      }) {}

DryFiles::~DryFiles() {
  for (const auto& [handle, file] : open_) {
    if (file.on_disk) disk_.close(handle);
  }
}

std::optional<std::string> DryFiles::written(std::string_view name) const {
  for (const auto& [path, content] : contents_) {
    if (!host::same_without_case(last_component(path), name)) continue;
    if (content.written_from == Content::kUnwritten) return std::string();
    const host::MemoryFile& file = *content.file;
    return file.bytes.substr(static_cast<size_t>(content.written_from - file.hole));
  }
  return std::nullopt;
}

DryFiles::Open* DryFiles::in_memory(uint16_t handle) {
  const auto found = open_.find(handle);
  return found == open_.end() ? nullptr : &found->second;
}

Result<uint16_t> DryFiles::serve(Content& content, Access access, std::optional<uint16_t> disk) {
  const Result<uint16_t> r = memory_.open(content.file, access, disk);
  if (!r.ok()) {
    if (disk) disk_.close(*disk);
    return r;
  }
  open_.emplace(r.value, Open{&content, disk.has_value()});
  return r;
}

Result<uint16_t> DryFiles::open_in_memory(Content& content, const std::string& path,
                                          Access access) {
  if (content.file->hole == 0) return serve(content, access, std::nullopt);
  const Result<uint16_t> disk = disk_.open(path, Access::read);
  if (!disk.ok()) return disk;
  return serve(content, access, disk.value);
}

Result<uint16_t> DryFiles::open(const std::string& path, Access access) {
  const std::string key = host::upper_cased(path);
  const auto known = contents_.find(key);
  if (known != contents_.end()) return open_in_memory(known->second, path, access);
  if (access == Access::read) return disk_.open(path, access);
  // What the run would be refused for what the file is, the dry run is refused too.
  if (const Result<std::string> refusal = disk_.write_refusal(path); !refusal.ok()) {
    return failed_as<uint16_t>(refusal);
  }
  const Result<uint16_t> disk = disk_.open(path, Access::read);
  if (!disk.ok()) return disk;
  // A device or a pipe has no size to keep: what the run writes is all there is.
  const Result<int64_t> size = disk_.seek(disk.value, 0, host::SeekFrom::end);
  Content& content = contents_[key];
  content.file->hole = size.ok() ? size.value : 0;
  return serve(content, access, disk.value);
}

Result<uint16_t> DryFiles::create(const std::string& path) {
  if (const Result<std::string> refusal = disk_.write_refusal(path); !refusal.ok()) {
    return failed_as<uint16_t>(refusal);
  }
  // Emptied where it lies, so that a handle still open on it sees it empty too.
  Content& content = contents_[host::upper_cased(path)];
  *content.file = host::MemoryFile{};
  content.written_from = 0;
  return serve(content, Access::read_write, std::nullopt);
}

Outcome DryFiles::close(uint16_t handle) {
  Open* file = in_memory(handle);
  if (file == nullptr) return disk_.close(handle);
  const bool on_disk = file->on_disk;
  open_.erase(handle);
  memory_.close(handle);
  return on_disk ? disk_.close(handle) : Outcome{};
}

Result<uint16_t> DryFiles::read_disk(uint16_t disk, int64_t position, uint8_t* buffer,
                                     uint16_t count) {
  const Result<int64_t> at = disk_.seek(disk, position, host::SeekFrom::start);
  if (!at.ok()) return failed_as<uint16_t>(at);
  return disk_.read(disk, buffer, count);
}

Result<uint16_t> DryFiles::read(uint16_t handle, uint8_t* buffer, uint16_t count) {
  if (in_memory(handle) == nullptr) return disk_.read(handle, buffer, count);
  return memory_.read(handle, buffer, count);
}

// A count of 0 cuts the file at the position, as the platform's write does.
Result<uint16_t> DryFiles::write(uint16_t handle, const uint8_t* buffer, uint16_t count) {
  Open* file = in_memory(handle);
  if (file == nullptr) return disk_.write(handle, buffer, count);
  const int64_t at = memory_.position(handle);
  const Result<uint16_t> r = memory_.write(handle, buffer, count);
  if (r.ok()) file->content->written_from = std::min(file->content->written_from, at);
  return r;
}

Result<int64_t> DryFiles::seek(uint16_t handle, int64_t offset, host::SeekFrom from) {
  const Open* file = in_memory(handle);
  if (file == nullptr) return disk_.seek(handle, offset, from);
  const Result<int64_t> moved = memory_.seek(handle, offset, from);
  // A position the store refuses on a file of the disk (one before the start) is
  // asked of the disk too, which refuses it as it refuses the run's own (its error
  // or critical error, and the extended error the file layer asks for next), so
  // that the dry run ends as the run would.
  if (!moved.ok() && file->on_disk) return disk_.seek(handle, -1, host::SeekFrom::start);
  return moved;
}

// A file made in memory is a disk file of the current drive.
Result<uint16_t> DryFiles::device_info(uint16_t handle) {
  const Open* file = in_memory(handle);
  if (file == nullptr || file->on_disk) return disk_.device_info(handle);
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
  if (in_memory(handle) == nullptr) return disk_.input_ready(handle);
  return memory_.input_ready(handle);
}

}  // namespace pellix
