/*
 * Forwards open, create, read and seek first and records their effect on the handle's position
 * only when they succeed, so a failed call leaves the map unchanged.
 */
#include "editor/files/counting_files.h"

namespace pellix::editor {

uint64_t CountingFiles::position(uint16_t handle) const {
  const auto found = positions_.find(handle);
  return found == positions_.end() ? 0 : found->second;
}

host::Result<uint16_t> CountingFiles::open(const std::string& path, host::Access access) {
  host::Result<uint16_t> opened = ForwardingFiles::open(path, access);
  if (opened.ok()) positions_[opened.value] = 0;
  return opened;
}

host::Result<uint16_t> CountingFiles::create(const std::string& path) {
  host::Result<uint16_t> created = ForwardingFiles::create(path);
  if (created.ok()) positions_[created.value] = 0;
  return created;
}

host::Outcome CountingFiles::close(uint16_t handle) {
  // The entry goes whatever the close returns; position then gives 0 for this handle.
  positions_.erase(handle);
  return ForwardingFiles::close(handle);
}

host::Result<uint16_t> CountingFiles::read(uint16_t handle, uint8_t* buffer, uint16_t count) {
  host::Result<uint16_t> got = ForwardingFiles::read(handle, buffer, count);
  // Counts what was delivered, not what was asked for: asking for 512 bytes and getting 100 adds
  // 100.
  if (got.ok()) positions_[handle] += got.value;
  return got;
}

host::Result<int64_t> CountingFiles::seek(uint16_t handle, int64_t offset, host::SeekFrom from) {
  host::Result<int64_t> moved = ForwardingFiles::seek(handle, offset, from);
  // The seek's result is taken as the absolute position, so it replaces the entry whatever `from`
  // was.
  if (moved.ok()) positions_[handle] = static_cast<uint64_t>(moved.value);
  return moved;
}

}  // namespace pellix::editor
