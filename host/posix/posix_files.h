#pragma once
// The file services on a POSIX host: DOS names mapped onto the host's files (see
// dos_path.h), handles that are the host's file descriptors, disk files shared
// between programs by advisory locks (a conflict is a sharing violation), files to
// write reached and judged by the rules of write_target.h, and host errors turned
// into the platform's error numbers and critical errors.
#include <cstdint>
#include <memory>
#include <unordered_map>

#include "host/files.h"
#include "host/posix/stop_request.h"

namespace pellix::posix {

class PosixFiles final : public host::Files {
 public:
  uint8_t current_drive() override { return 2; }
  host::Result<std::string> current_directory(uint8_t drive) override;

  host::Result<uint16_t> open(const std::string& path, host::Access access) override;
  host::Result<uint16_t> create(const std::string& path) override;
  host::Outcome close(uint16_t handle) override;
  host::Result<uint16_t> read(uint16_t handle, uint8_t* buffer, uint16_t count) override;
  host::Result<uint16_t> write(uint16_t handle, const uint8_t* buffer, uint16_t count) override;
  host::Result<int64_t> seek(uint16_t handle, int64_t offset, host::SeekFrom from) override;
  host::Result<uint16_t> device_info(uint16_t handle) override;
  host::Outcome set_device_info(uint16_t handle, uint16_t word) override;
  host::Result<bool> input_ready(uint16_t handle) override;

  uint16_t extended_error() override { return extended_error_; }
  void disk_reset() override;
  host::Result<std::string> write_refusal(const std::string& path) override;
  std::string host_name(const std::string& path) override;

 private:
  // Records and gives the failure that `host_error` (an errno value) stands for.
  host::Outcome fail(int host_error, bool character_device);
  host::Outcome fail_on_handle(int host_error, int fd);
  host::Outcome fail_with(uint16_t error, uint16_t extended);
  host::Outcome refuse_as_unwritable();
  host::Result<uint16_t> open_resolved(const std::string& host_path, int flags);

  struct ReadAhead {
    std::unique_ptr<uint8_t[]> data;
    uint32_t next = 0;  // the next byte to hand out
    uint32_t end = 0;   // how many the host gave
  };
  static constexpr uint16_t kReadAhead = 65535;
  host::Result<uint16_t> read_host(uint16_t handle, uint8_t* buffer, uint16_t count,
                                   bool wait_first);

  uint16_t extended_error_ = 0;
  unsigned stops_seen_ = stop_requests();  // stop requests that have ended a wait here
  std::unordered_map<uint16_t, ReadAhead> ahead_;
};

}  // namespace pellix::posix
