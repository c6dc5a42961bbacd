#pragma once
// The file services the file layer relies on, shaped after the DOS machine's:
// current drive and directory, open, create, close, read, write, seek, device
// information, extended error and disk reset. Results carry the platform's own
// error numbers, never error codes of the system; a call may instead report a
// critical error, which the file layer answers itself.
#include <cstdint>
#include <optional>
#include <string>

namespace pellix::host {

// The platform's error numbers.
namespace dos_error {
inline constexpr uint16_t none = 0;
inline constexpr uint16_t file_not_found = 2;
inline constexpr uint16_t path_not_found = 3;
inline constexpr uint16_t too_many_open_files = 4;
inline constexpr uint16_t access_denied = 5;
inline constexpr uint16_t invalid_handle = 6;
inline constexpr uint16_t memory_blocks_damaged = 7;
inline constexpr uint16_t not_enough_memory = 8;
inline constexpr uint16_t bad_format = 11;
inline constexpr uint16_t invalid_drive = 15;
inline constexpr uint16_t sharing_violation = 32;  // extended errors
inline constexpr uint16_t lock_violation = 33;
inline constexpr uint16_t no_directory_entry = 82;
}  // namespace dos_error

// The conditions a critical-error report names.
namespace critical {
inline constexpr uint8_t write_protected = 0;
inline constexpr uint8_t unknown_unit = 1;
inline constexpr uint8_t not_ready = 2;
inline constexpr uint8_t unknown_media = 7;
inline constexpr uint8_t out_of_paper = 9;
inline constexpr uint8_t write_fault = 10;
inline constexpr uint8_t general_failure = 12;
}  // namespace critical

// The extended error the platform pairs with a critical condition.
inline constexpr uint16_t critical_extended_error(uint8_t condition) {
  return static_cast<uint16_t>(19 + condition);
}

struct CriticalError {
  uint8_t condition = critical::general_failure;  // 0 to 12
  bool character_device = false;                  // else a disk
  uint16_t extended_error = 0;
};

// What a call did: done, refused with a platform error, or a critical error; or,
// for a read that waits for input, given up because the host asked the program
// to stop (nothing read; the same read later waits again); or, for a write that
// waits for a device or pipe to take its bytes, given up for the same reason
// (the value is the count stored; the rest is not written).
struct Outcome {
  uint16_t error = dos_error::none;
  std::optional<CriticalError> critical;
  bool stopped = false;
  bool ok() const { return error == dos_error::none && !critical && !stopped; }
};

template <class T>
struct Result : Outcome {
  T value{};
};

enum class Access : uint8_t { read = 0, write = 1, read_write = 2 };
enum class SeekFrom : uint8_t { start = 0, current = 1, end = 2 };

// Device information word.
namespace device_bit {
inline constexpr uint16_t console_input = 0x0001;
inline constexpr uint16_t console_output = 0x0002;
inline constexpr uint16_t raw = 0x0020;
inline constexpr uint16_t character_device = 0x0080;
}  // namespace device_bit

inline constexpr uint16_t kStandardInput = 0;

class Files {
 public:
  virtual ~Files() = default;

  // 0 for A:, 2 for C:.
  virtual uint8_t current_drive() = 0;
  // The drive's current directory without drive or leading backslash; `drive` is
  // 1 for A:, 3 for C:. Fails with invalid_drive for a drive that does not exist.
  virtual Result<std::string> current_directory(uint8_t drive) = 0;

  // `path` is a full path such as C:\DIR\NAME.EXT, in the caller's own letters.
  virtual Result<uint16_t> open(const std::string& path, Access access) = 0;
  // Creates (or empties) the file with normal attributes and opens it for reading
  // and writing.
  virtual Result<uint16_t> create(const std::string& path) = 0;
  virtual Outcome close(uint16_t handle) = 0;
  // Gives the number of bytes read; 0 at the end of the file.
  virtual Result<uint16_t> read(uint16_t handle, uint8_t* buffer, uint16_t count) = 0;
  // Gives the number of bytes written, which may be fewer than asked (a short
  // write). A count of 0 cuts the file at the current position.
  virtual Result<uint16_t> write(uint16_t handle, const uint8_t* buffer, uint16_t count) = 0;
  // Moves the position `offset` bytes from the start, the current position or the
  // end, and gives the new position, counted from the start. Offsets and positions
  // are 64-bit, as the host's are, so that a file may grow past 2 GiB and 4 GiB;
  // within 32 bits they are the DOS machine's own. A position before the start is
  // refused.
  virtual Result<int64_t> seek(uint16_t handle, int64_t offset, SeekFrom from) = 0;
  virtual Result<uint16_t> device_info(uint16_t handle) = 0;
  virtual Outcome set_device_info(uint16_t handle, uint16_t word) = 0;
  // Input status: true while input remains to be read.
  virtual Result<bool> input_ready(uint16_t handle) = 0;

  // The extended error of the last call that failed.
  virtual uint16_t extended_error() = 0;
  // Writes out and forgets the platform's disk buffers.
  virtual void disk_reset() = 0;

  // Refuses, with the error that opening it for writing or creating it would
  // give, what the platform refuses before it opens a file to write: a file that
  // is not written for what it is (on a POSIX host: a FIFO, a socket, a
  // directory, another user's symbolic link) or a read-only one, with
  // access_denied and `value` saying what it is ("a FIFO", "a read-only file"),
  // for messages; a name, or a link, that leads into no directory, with its error
  // and an empty value. Done, with an empty value, when nothing of the kind stands
  // in the way. Opens and creates nothing.
  virtual Result<std::string> write_refusal(const std::string& path) = 0;

  // The host's own name of the file or directory that the full path `path`
  // stands for (or would be created as), for messages that people and other
  // programs read; the path as it is when the host has no other name for it.
  virtual std::string host_name(const std::string& path) = 0;
};

}  // namespace pellix::host
