#pragma once
// One open file: its mode, the platform's handle, its buffer and where reading or
// writing stands in it, the column for print zones, and its full path.
#include <cstdint>
#include <string>
#include <vector>

namespace pellix {

enum class FileMode : uint8_t { reading = 1, writing = 2, appending = 8 };

inline constexpr uint16_t kFileBufferSize = 512;
inline constexpr uint8_t kEndOfFileMark = 26;
inline constexpr int kFirstFileNumber = 1;
inline constexpr int kLastFileNumber = 255;

struct FileRecord {
  FileMode mode = FileMode::reading;
  uint16_t handle = 0;
  bool more_data = false;         // cleared once reading meets the end of the data
  bool cut_pending = false;       // the old content goes at the first write-out
  bool character_device = false;  // unbuffered, raw, no end-of-file mark
  uint16_t buffer_size = kFileBufferSize;
  uint16_t buffered_count = 0;   // reading: bytes the last platform read gave
  uint16_t buffer_position = 0;  // reading: next byte; writing: bytes waiting
  uint8_t column = 0;            // bytes of code 32 or above since the last 13
  std::vector<uint8_t> buffer;
  std::string full_path;  // capitalised; what "the same file" compares
  uint8_t number = 0;
};

}  // namespace pellix
