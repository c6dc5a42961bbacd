/*
 * Answers file calls for one path from bytes held in memory and passes calls for other paths and
 * handles on to ForwardingFiles. A successful open of that path puts a new handle and its read
 * position into positions_, and the later calls look the handle up there to decide whether to
 * answer or forward. Served handles are read-only, and each moves through the shared bytes_ at its
 * own position.
 */
#include "editor/served_file.h"

#include <algorithm>
#include <cstring>

#include "host/ascii.h"
#include "textio/failure.h"
#include "textio/full_path.h"

namespace pellix::editor {

namespace {

namespace dos_error = host::dos_error;

template <class T>
host::Result<T> given(T value) {
  host::Result<T> result;
  result.value = value;
  return result;
}

template <class T>
host::Result<T> refused(uint16_t error) {
  host::Result<T> result;
  result.error = error;
  return result;
}

// Handles of the served file count down from the top, far above the descriptors
// that the host gives.
constexpr uint16_t kFirstHandle = 0xFFFF;

}  // namespace

// The name is made full once, here, so a later change of the current directory does not alter
// which file is served. If that fails, full_path_ stays empty and serves() matches nothing.
ServedFile::ServedFile(host::Files& files, std::string_view name, std::optional<std::string> bytes)
    : ForwardingFiles(files), bytes_(std::move(bytes)) {
  try {
    full_path_ = make_full_path(name, files).capitalised;
  } catch (const Failure&) {
    // The file layer refuses the name itself before it opens anything.
  }
}

bool ServedFile::serves(const std::string& path) const {
  return !full_path_.empty() && host::same_without_case(path, full_path_);
}

host::Result<uint16_t> ServedFile::open(const std::string& path, host::Access access) {
  if (!serves(path)) return ForwardingFiles::open(path, access);
  // Without bytes the file is served as absent, and the call does not fall through to a file of
  // that name on the host. An empty string is different: it opens and reads as 0 bytes.
  if (!bytes_) return refused<uint16_t>(dos_error::file_not_found);
  if (access != host::Access::read) return refused<uint16_t>(dos_error::access_denied);
  // Takes the highest free handle: with 0xFFFF and 0xFFFE in use, the next is 0xFFFD.
  uint16_t handle = kFirstHandle;
  while (is_served_handle(handle)) --handle;
  // A handle gets in here only after bytes_ was found to hold a value, which is why read, seek and
  // input_ready dereference it without a test.
  positions_[handle] = 0;
  return given(handle);
}

host::Result<uint16_t> ServedFile::create(const std::string& path) {
  // The edit replaces the file itself; nothing writes it through the file layer.
  if (serves(path)) return refused<uint16_t>(dos_error::access_denied);
  return ForwardingFiles::create(path);
}

host::Outcome ServedFile::close(uint16_t handle) {
  if (positions_.erase(handle) != 0) return {};
  return ForwardingFiles::close(handle);
}

host::Result<uint16_t> ServedFile::read(uint16_t handle, uint8_t* buffer, uint16_t count) {
  const auto open = positions_.find(handle);
  if (open == positions_.end()) return ForwardingFiles::read(handle, buffer, count);
  size_t& position = open->second;
  // A seek may have left the position past the end, and the min keeps the unsigned subtraction
  // from wrapping: with 10 bytes and position 12, left is 10 - 10 = 0.
  const size_t left = bytes_->size() - std::min(position, bytes_->size());
  const size_t got = std::min<size_t>(count, left);
  std::memcpy(buffer, bytes_->data() + position, got);
  position += got;
  return given(static_cast<uint16_t>(got));
}

host::Result<uint16_t> ServedFile::write(uint16_t handle, const uint8_t* buffer, uint16_t count) {
  if (is_served_handle(handle)) return refused<uint16_t>(dos_error::access_denied);
  return ForwardingFiles::write(handle, buffer, count);
}

host::Result<int64_t> ServedFile::seek(uint16_t handle, int64_t offset, host::SeekFrom from) {
  const auto open = positions_.find(handle);
  if (open == positions_.end()) return ForwardingFiles::seek(handle, offset, from);
  // The base stays 0 for a seek from the start. With 10 bytes, offset -4 from the end gives
  // position 6.
  int64_t base = 0;
  if (from == host::SeekFrom::current) base = static_cast<int64_t>(open->second);
  if (from == host::SeekFrom::end) base = static_cast<int64_t>(bytes_->size());
  const int64_t position = base + offset;
  if (position < 0) {
    // As the POSIX host refuses it (lseek's EINVAL): a general failure of the disk.
    host::Result<int64_t> result;
    result.critical = host::CriticalError{
        host::critical::general_failure, false,
        host::critical_extended_error(host::critical::general_failure)};
    return result;
  }
  // Reached only for a position of 0 or more, so a refused seek leaves the old one in place. A
  // position past the end is accepted.
  open->second = static_cast<size_t>(position);
  return given(position);
}

host::Result<uint16_t> ServedFile::device_info(uint16_t handle) {
  if (is_served_handle(handle)) return given<uint16_t>(0);  // a disk file
  return ForwardingFiles::device_info(handle);
}

host::Outcome ServedFile::set_device_info(uint16_t handle, uint16_t word) {
  if (is_served_handle(handle)) return {};
  return ForwardingFiles::set_device_info(handle, word);
}

host::Result<bool> ServedFile::input_ready(uint16_t handle) {
  const auto open = positions_.find(handle);
  if (open == positions_.end()) return ForwardingFiles::input_ready(handle);
  return given(open->second < bytes_->size());
}

}  // namespace pellix::editor
