#pragma once
// Files whose bytes are held in memory, served through handles as the platform
// serves a disk file: positions, reads, writes, seeks and cuts, with 64-bit
// offsets and the answers a POSIX host gives. Each user of the store keeps its
// own policy (which names it serves, who may open them, drives, devices, locks,
// faults) and hands the store the handles of the files it serves.
//
// A file may hold only its bytes from some offset on (its hole): a sparse file
// of gigabytes costs only its tail. What lies in the hole reads as zeros unless
// the store is told where those bytes are (the disk a file came from, say).
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "host/files.h"

namespace pellix::host {

struct MemoryFile {
  int64_t hole = 0;   // the bytes before this offset are not held
  std::string bytes;  // the bytes from `hole` on
  int64_t size() const { return hole + static_cast<int64_t>(bytes.size()); }
};

class MemoryFiles {
 public:
  // Reads up to `count` bytes of a file's hole from `at` on, for the handle the
  // read or write came through; gives how many it read.
  using HoleReader =
      std::function<Result<uint16_t>(uint16_t handle, int64_t at, uint8_t* buffer, uint16_t count)>;

  // Without a reader, a hole reads as zeros.
  explicit MemoryFiles(HoleReader hole_reader = {}) : hole_reader_(std::move(hole_reader)) {}

  // Opens `file` under `handle`, or under the highest number free counting down
  // from 0xFFFF, which the platform's own handles never reach. Refused with
  // too_many_open_files when no number is free or `handle` is taken.
  Result<uint16_t> open(std::shared_ptr<MemoryFile> file, Access access,
                        std::optional<uint16_t> handle = {});
  bool holds(uint16_t handle) const { return open_.contains(handle); }
  Outcome close(uint16_t handle);

  // As the platform's: a read gives 0 at the end, a write of 0 bytes cuts the file
  // at the position (or extends it with zeros), a seek gives the new position. A
  // read through a handle opened to write, and a write through one opened to
  // read, are refused with access_denied; a handle the store does not hold with
  // invalid_handle. A seek before the start is refused as the POSIX host refuses
  // it (lseek's EINVAL): a general failure of the disk.
  Result<uint16_t> read(uint16_t handle, uint8_t* buffer, uint16_t count);
  Result<uint16_t> write(uint16_t handle, const uint8_t* buffer, uint16_t count);
  Result<int64_t> seek(uint16_t handle, int64_t offset, SeekFrom from);
  Result<bool> input_ready(uint16_t handle);

  // The handle's position and file; the handle must be held.
  int64_t position(uint16_t handle) const { return open_.at(handle).position; }
  const MemoryFile& file(uint16_t handle) const { return *open_.at(handle).file; }

 private:
  struct Open {
    std::shared_ptr<MemoryFile> file;
    Access access = Access::read;
    int64_t position = 0;
  };

  Open* find(uint16_t handle);
  Result<uint16_t> read_hole(uint16_t handle, int64_t at, uint8_t* buffer, uint16_t count);
  // Holds the file's bytes from `at` on, read from its hole, so that they can be written.
  Outcome hold_from(uint16_t handle, MemoryFile& file, int64_t at);

  HoleReader hole_reader_;
  std::map<uint16_t, Open> open_;
};

}  // namespace pellix::host
