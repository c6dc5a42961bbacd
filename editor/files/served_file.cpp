/*
 * Answers for one file out of memory and forwards everything else to the wrapped file services.
 * The path decides in open and create, through serves(); after that the handle decides, as each
 * later call asks memory_ whether it holds the handle and forwards when it does not. A served
 * handle therefore has to come from open here.
 */
#include "editor/files/served_file.h"

#include "host/ascii.h"
#include "textio/failure.h"
#include "textio/full_path.h"

namespace pellix::editor {

namespace {

template <class T>
host::Result<T> refused(uint16_t error) {
  host::Result<T> result;
  result.error = error;
  return result;
}

}  // namespace

ServedFile::ServedFile(host::Files& files, std::string_view name, std::optional<std::string> bytes)
    : ForwardingFiles(files) {
  // Without bytes the pointer stays null, which open() reports as file not found. An empty string
  // still makes a file, one of length zero.
  if (bytes) bytes_ = std::make_shared<host::MemoryFile>(host::MemoryFile{0, std::move(*bytes)});
  try {
    full_path_ = make_full_path(name, files).capitalised;
  } catch (const Failure&) {
    // The file layer refuses the name itself before it opens anything.
  }
}

bool ServedFile::serves(const std::string& path) const {
  // full_path_ is empty after a name that make_full_path refused. Without the first test an empty
  // path would equal it and be served.
  return !full_path_.empty() && host::same_without_case(path, full_path_);
}

// The served file is read only: the edit replaces the file itself, and nothing
// writes it through the file layer.
host::Result<uint16_t> ServedFile::open(const std::string& path, host::Access access) {
  if (!serves(path)) return ForwardingFiles::open(path, access);
  // Absence is tested before access, so opening a missing file for writing gives file_not_found,
  // not access_denied.
  if (!bytes_) return refused<uint16_t>(host::dos_error::file_not_found);
  if (access != host::Access::read) return refused<uint16_t>(host::dos_error::access_denied);
  return memory_.open(bytes_, access);
}

host::Result<uint16_t> ServedFile::create(const std::string& path) {
  // Refused even when the file is not there, so no create of this name reaches the wrapped
  // services.
  if (serves(path)) return refused<uint16_t>(host::dos_error::access_denied);
  return ForwardingFiles::create(path);
}

host::Outcome ServedFile::close(uint16_t handle) {
  if (memory_.holds(handle)) return memory_.close(handle);
  return ForwardingFiles::close(handle);
}

host::Result<uint16_t> ServedFile::read(uint16_t handle, uint8_t* buffer, uint16_t count) {
  if (memory_.holds(handle)) return memory_.read(handle, buffer, count);
  return ForwardingFiles::read(handle, buffer, count);
}

host::Result<uint16_t> ServedFile::write(uint16_t handle, const uint8_t* buffer, uint16_t count) {
  if (memory_.holds(handle)) return memory_.write(handle, buffer, count);
  return ForwardingFiles::write(handle, buffer, count);
}

host::Result<int64_t> ServedFile::seek(uint16_t handle, int64_t offset, host::SeekFrom from) {
  if (memory_.holds(handle)) return memory_.seek(handle, offset, from);
  return ForwardingFiles::seek(handle, offset, from);
}

host::Result<uint16_t> ServedFile::device_info(uint16_t handle) {
  if (memory_.holds(handle)) return host::Result<uint16_t>{};  // a disk file
  return ForwardingFiles::device_info(handle);
}

host::Outcome ServedFile::set_device_info(uint16_t handle, uint16_t word) {
  // The word is dropped: device_info gives the same default result for a served handle, whatever
  // was set.
  if (memory_.holds(handle)) return {};
  return ForwardingFiles::set_device_info(handle, word);
}

host::Result<bool> ServedFile::input_ready(uint16_t handle) {
  if (memory_.holds(handle)) return memory_.input_ready(handle);
  return ForwardingFiles::input_ready(handle);
}

}  // namespace pellix::editor
