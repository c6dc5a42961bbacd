#pragma once
// File services that give one file of the current directory from bytes in memory
// and pass every other call on. An edit reads the file it rewrites from the bytes
// it read through the open that holds its lock, with the run's own file layer and
// field reader: a second open of the file would meet that lock.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "host/forwarding_files.h"
#include "host/memory_files.h"

namespace pellix::editor {

class ServedFile final : public host::ForwardingFiles {
 public:
  // `name` as the file layer is given it; no `bytes` when the file is not there.
  ServedFile(host::Files& files, std::string_view name, std::optional<std::string> bytes);

  host::Result<uint16_t> open(const std::string& path, host::Access access) override;
  host::Result<uint16_t> create(const std::string& path) override;
  host::Outcome close(uint16_t handle) override;
  host::Result<uint16_t> read(uint16_t handle, uint8_t* buffer, uint16_t count) override;
  host::Result<uint16_t> write(uint16_t handle, const uint8_t* buffer, uint16_t count) override;
  host::Result<int64_t> seek(uint16_t handle, int64_t offset, host::SeekFrom from) override;
  host::Result<uint16_t> device_info(uint16_t handle) override;
  host::Outcome set_device_info(uint16_t handle, uint16_t word) override;
  host::Result<bool> input_ready(uint16_t handle) override;

 private:
  bool serves(const std::string& path) const;

  std::string full_path_;                    // capitalised, as the file layer compares names
  std::shared_ptr<host::MemoryFile> bytes_;  // null when the file is not there
  host::MemoryFiles memory_;                 // the served file's open handles
};

}  // namespace pellix::editor
