#pragma once
// The files of a dry run. What the run opens for reading comes from the disk as
// it is, under the shared lock a reading run takes. A file the run opens for
// writing or appending, or creates, is never written: its present bytes are read
// through a read-only opening, which takes that same shared lock (so a real run
// that holds the file gives the dry run the sharing conflict it gives a second
// run), and what the run writes or cuts lands in memory, where the dry run shows
// it afterwards. A file the run creates exists only in memory.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "host/forwarding_files.h"

namespace pellix {

class DryFiles final : public host::ForwardingFiles {
 public:
  explicit DryFiles(host::Files& disk) : ForwardingFiles(disk), disk_(disk) {}
  ~DryFiles() override;
  DryFiles(const DryFiles&) = delete;
  DryFiles& operator=(const DryFiles&) = delete;

  // What the run wrote to the file whose name (the path's last component, without
  // regard to case) is `name`: the bytes from the first place it wrote or cut at to
  // the end. Nothing when the run never opened such a file for writing.
  std::optional<std::string> written(std::string_view name) const;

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
  // A file as the run has left it: its first `kept` bytes as they are on the disk,
  // then `tail`, as the run wrote it.
  struct Content {
    int64_t kept = 0;
    std::string tail;
    static constexpr int64_t kUnwritten = INT64_MAX;
    int64_t written_from = kUnwritten;  // the first byte the run wrote or cut at
    int64_t size() const { return kept + static_cast<int64_t>(tail.size()); }
  };
  // An open handle on such a file: the read-only disk handle the kept bytes come
  // from (none for a file made in memory), and the position.
  struct Open {
    Content* content = nullptr;
    std::optional<uint16_t> disk;
    int64_t position = 0;
  };

  Open* in_memory(uint16_t handle);
  host::Result<uint16_t> open_in_memory(Content& content, const std::string& path);
  uint16_t memory_handle() const;
  // Makes the bytes from `position` up part of the tail, read from the disk.
  host::Outcome take_in(Open& file, int64_t position);
  host::Result<uint16_t> read_disk(uint16_t disk, int64_t position, uint8_t* buffer,
                                   uint16_t count);

  host::Files& disk_;
  std::map<std::string, Content> contents_;  // by path, upper-cased
  std::map<uint16_t, Open> open_;
};

}  // namespace pellix
