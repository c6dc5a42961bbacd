#pragma once
// File services that pass every call on and keep the platform's file position of
// each handle. The file layer's buffer says how much of what it read it has not
// handed out yet, so together they give the offset at which the next field starts.
#include <cstdint>
#include <map>

#include "host/forwarding_files.h"

namespace pellix::editor {

class CountingFiles final : public host::ForwardingFiles {
 public:
  using ForwardingFiles::ForwardingFiles;

  // The platform's file position of `handle`: 0 when opened, moved by reads and seeks.
  uint64_t position(uint16_t handle) const;

  host::Result<uint16_t> open(const std::string& path, host::Access access) override;
  host::Result<uint16_t> create(const std::string& path) override;
  host::Outcome close(uint16_t handle) override;
  host::Result<uint16_t> read(uint16_t handle, uint8_t* buffer, uint16_t count) override;
  host::Result<int64_t> seek(uint16_t handle, int64_t offset, host::SeekFrom from) override;

 private:
  std::map<uint16_t, uint64_t> positions_;
};

}  // namespace pellix::editor
