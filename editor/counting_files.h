#pragma once
// File services that pass every call on and keep the platform's file position of
// each handle. The file layer's buffer says how much of what it read it has not
// handed out yet, so together they give the offset at which the next field starts.
#include <cstdint>
#include <map>

#include "host/files.h"

namespace pellix::editor {

class CountingFiles final : public host::Files {
 public:
  explicit CountingFiles(host::Files& files) : files_(files) {}

  // The platform's file position of `handle`: 0 when opened, moved by reads and seeks.
  uint64_t position(uint16_t handle) const;

  uint8_t current_drive() override { return files_.current_drive(); }
  host::Result<std::string> current_directory(uint8_t drive) override {
    return files_.current_directory(drive);
  }
  host::Result<uint16_t> open(const std::string& path, host::Access access) override;
  host::Result<uint16_t> create(const std::string& path) override;
  host::Outcome close(uint16_t handle) override;
  host::Result<uint16_t> read(uint16_t handle, uint8_t* buffer, uint16_t count) override;
  host::Result<uint16_t> write(uint16_t handle, const uint8_t* buffer, uint16_t count) override {
    return files_.write(handle, buffer, count);
  }
  host::Result<uint32_t> seek(uint16_t handle, int32_t offset, host::SeekFrom from) override;
  host::Result<uint16_t> device_info(uint16_t handle) override {
    return files_.device_info(handle);
  }
  host::Outcome set_device_info(uint16_t handle, uint16_t word) override {
    return files_.set_device_info(handle, word);
  }
  host::Result<bool> input_ready(uint16_t handle) override { return files_.input_ready(handle); }
  uint16_t extended_error() override { return files_.extended_error(); }
  void disk_reset() override { files_.disk_reset(); }

 private:
  host::Files& files_;
  std::map<uint16_t, uint64_t> positions_;
};

}  // namespace pellix::editor
