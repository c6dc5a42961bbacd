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
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "host/forwarding_files.h"
#include "host/memory_files.h"

namespace pellix {

class DryFiles final : public host::ForwardingFiles {
 public:
  explicit DryFiles(host::Files& disk);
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
  // A file as the run has left it, in the store: its bytes before the hole's end
  // as they are on the disk, then what the run wrote.
  struct Content {
    std::shared_ptr<host::MemoryFile> file = std::make_shared<host::MemoryFile>();
    static constexpr int64_t kUnwritten = INT64_MAX;
    int64_t written_from = kUnwritten;  // the first byte the run wrote or cut at
  };
  // An open handle on such a file. One whose file still has bytes on the disk is
  // the read-only disk handle they come from; one on a file made in memory has a
  // number of the store's own.
  struct Open {
    Content* content = nullptr;
    bool on_disk = false;
  };

  Open* in_memory(uint16_t handle);
  // Opens the content in the store, under the number of its read-only disk handle
  // when it has one.
  host::Result<uint16_t> serve(Content& content, host::Access access, std::optional<uint16_t> disk);
  host::Result<uint16_t> open_in_memory(Content& content, const std::string& path,
                                        host::Access access);
  host::Result<uint16_t> read_disk(uint16_t disk, int64_t position, uint8_t* buffer,
                                   uint16_t count);

  host::Files& disk_;
  host::MemoryFiles memory_;
  std::map<std::string, Content> contents_;  // by path, upper-cased
  std::map<uint16_t, Open> open_;
};

}  // namespace pellix
