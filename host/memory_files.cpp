/*
 * Serves reads, writes and seeks from a table of handles, each entry with its own position and
 * access and a shared pointer to its file. Handles opened on one MemoryFile therefore see each
 * other's writes and cuts. An offset in the file becomes an index into its bytes by subtracting
 * the hole; a read that starts in the hole takes that part through read_hole first, and a write
 * there first brings the bytes into memory with hold_from.
 */
#include "host/memory_files.h"

#include <algorithm>
#include <cstring>

namespace pellix::host {

namespace {

template <class T>
Result<T> given(T value) {
  Result<T> result;
  result.value = value;
  return result;
}

template <class T>
Result<T> refused(uint16_t error) {
  Result<T> result;
  result.error = error;
  return result;
}

// Copies the Outcome part whole, so a failure of whatever kind passes on; the value keeps its
// default.
template <class T>
Result<T> failed_as(const Outcome& outcome) {
  Result<T> result;
  static_cast<Outcome&>(result) = outcome;
  return result;
}

// What lseek's EINVAL (a position before the start) and EOVERFLOW become on the
// POSIX host: a general failure of the disk.
Result<int64_t> refused_position() {
  Result<int64_t> result;
  result.critical = CriticalError{critical::general_failure, false,
                                  critical_extended_error(critical::general_failure)};
  return result;
}

}  // namespace

Result<uint16_t> MemoryFiles::open(std::shared_ptr<MemoryFile> file, Access access,
                                   std::optional<uint16_t> handle) {
  if (!handle) {
    // The loop stops at 0 without testing it, so the number it ends on is tested again below. With
    // 0xFFFF and 0xFFFE held, it gives 0xFFFD.
    uint16_t free = UINT16_MAX;
    while (free > 0 && open_.contains(free)) --free;
    if (!open_.contains(free)) handle = free;
  }
  if (!handle || open_.contains(*handle)) return refused<uint16_t>(dos_error::too_many_open_files);
  open_.emplace(*handle, Open{std::move(file), access, 0});
  return given(*handle);
}

MemoryFiles::Open* MemoryFiles::find(uint16_t handle) {
  const auto found = open_.find(handle);
  return found == open_.end() ? nullptr : &found->second;
}

Outcome MemoryFiles::close(uint16_t handle) {
  // Erasing drops only this handle's share of the file; the bytes live on while another pointer to
  // it remains.
  if (open_.erase(handle) == 0) return refused<uint16_t>(dos_error::invalid_handle);
  return {};
}

Result<uint16_t> MemoryFiles::read_hole(uint16_t handle, int64_t at, uint8_t* buffer,
                                        uint16_t count) {
  if (hole_reader_) return hole_reader_(handle, at, buffer, count);
  std::fill_n(buffer, count, uint8_t{0});
  return given(count);
}

Result<uint16_t> MemoryFiles::read(uint16_t handle, uint8_t* buffer, uint16_t count) {
  Open* open = find(handle);
  if (open == nullptr) return refused<uint16_t>(dos_error::invalid_handle);
  if (open->access == Access::write) return refused<uint16_t>(dos_error::access_denied);
  const MemoryFile& file = *open->file;
  const int64_t at = open->position;
  // A seek may have gone past the end; leaving here keeps the subtraction below from going
  // negative.
  if (at >= file.size()) return given<uint16_t>(0);
  // With a hole of 100 and 20 bytes held, a read of 50 at 90 wants 30: 10 from the hole, then 20
  // from index 0 of the bytes.
  const auto wanted = static_cast<uint16_t>(std::min<int64_t>(count, file.size() - at));
  uint16_t got = 0;
  if (at < file.hole) {
    const auto from_hole = static_cast<uint16_t>(std::min<int64_t>(wanted, file.hole - at));
    const Result<uint16_t> hole = read_hole(handle, at, buffer, from_hole);
    // The position has not moved yet, so a failed read can be repeated from the same place.
    if (!hole.ok()) return hole;
    got = hole.value;
    // A hole that gave less than asked (its disk file has shrunk since) ends the read.
    if (got < from_hole) {
      open->position += got;
      return given(got);
    }
  }
  const auto from = static_cast<size_t>(at + got - file.hole);
  std::memcpy(buffer + got, file.bytes.data() + from, wanted - got);
  open->position += wanted;
  return given(wanted);
}

// The file changes only after the hole has been read, so a failure leaves it as it was. For a hole
// of 100 and a write at 90, ten bytes go in front and the hole becomes 90.
Outcome MemoryFiles::hold_from(uint16_t handle, MemoryFile& file, int64_t at) {
  if (at >= file.hole) return {};
  // Zeros stand for anything the hole no longer gives.
  std::string bytes(static_cast<size_t>(file.hole - at), '\0');
  if (hole_reader_) {
    size_t have = 0;
    while (have < bytes.size()) {
      const auto count = static_cast<uint16_t>(std::min<size_t>(UINT16_MAX, bytes.size() - have));
      const Result<uint16_t> got =
          hole_reader_(handle, at + static_cast<int64_t>(have),
                       reinterpret_cast<uint8_t*>(bytes.data() + have), count);
      if (!got.ok()) return got;
      if (got.value == 0) break;
      have += got.value;
    }
  }
  file.bytes.insert(0, bytes);
  file.hole = at;
  return {};
}

Result<uint16_t> MemoryFiles::write(uint16_t handle, const uint8_t* buffer, uint16_t count) {
  Open* open = find(handle);
  if (open == nullptr) return refused<uint16_t>(dos_error::invalid_handle);
  if (open->access == Access::read) return refused<uint16_t>(dos_error::access_denied);
  MemoryFile& file = *open->file;
  const int64_t at = open->position;
  if (count == 0) {
    // The position becomes the end of the file: cut there, or extended with zeros.
    if (at <= file.hole) {
      // With no bytes held, the size is the hole alone: cutting at 40 under a hole of 100 leaves a
      // file of 40.
      file.hole = at;
      file.bytes.clear();
    } else {
      file.bytes.resize(static_cast<size_t>(at - file.hole), '\0');
    }
    return given<uint16_t>(0);
  }
  // Must come before the index is worked out, which would be negative for a position in the hole.
  if (const Outcome held = hold_from(handle, file, at); !held.ok()) {
    return failed_as<uint16_t>(held);
  }
  const auto from = static_cast<size_t>(at - file.hole);
  // Fills any gap after the old end with zeros: 2 bytes written at 8 into a 5-byte file without a
  // hole make it 10 long.
  if (file.bytes.size() < from + count) file.bytes.resize(from + count, '\0');
  std::memcpy(file.bytes.data() + from, buffer, count);
  open->position += count;
  return given(count);
}

Result<int64_t> MemoryFiles::seek(uint16_t handle, int64_t offset, SeekFrom from) {
  Open* open = find(handle);
  if (open == nullptr) return refused<int64_t>(dos_error::invalid_handle);
  int64_t base = 0;
  if (from == SeekFrom::current) base = open->position;
  if (from == SeekFrom::end) base = open->file->size();
  // The first test keeps the sum in the second from overflowing. From the end of a 10-byte file,
  // -10 gives 0 and -11 is refused.
  if (offset > INT64_MAX - base || base + offset < 0) return refused_position();
  const int64_t target = base + offset;
  open->position = target;
  return given(target);
}

Result<bool> MemoryFiles::input_ready(uint16_t handle) {
  const Open* open = find(handle);
  if (open == nullptr) return refused<bool>(dos_error::invalid_handle);
  return given(open->position < open->file->size());
}

}  // namespace pellix::host
