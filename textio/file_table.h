#pragma once
// The sequential text files: file numbers 1 to 255, one buffered record per open
// file, opening for reading, writing or appending, the end-of-file test, and
// closing. Every failure of the platform's file services becomes an error code here.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string_view>

#include "host/files.h"
#include "host/process.h"
#include "textio/failure.h"
#include "textio/file_record.h"

namespace pellix {

class FileTable {
 public:
  // What next_character gives at the end of the data.
  static constexpr int kEndOfData = -1;

  FileTable(host::Files& files, const host::Process& process);
  ~FileTable();
  FileTable(const FileTable&) = delete;
  FileTable& operator=(const FileTable&) = delete;

  // The smallest number from 1 up that no open file holds; 256 when all are held.
  int lowest_free_number() const;
  // `record_length` -1 gives the 512-byte buffer; a positive one sets the buffer size.
  void open(std::string_view name, int number, int record_length, FileMode mode);
  // -1 when no more data can be read from the file, 0 otherwise. Inline for a
  // disk file open for reading whose buffer holds its next byte, as the rotation
  // pass asks before every record.
  int end_of_file(int number) {
    if (const FileRecord* file = find(number)) {
      if (file->mode == FileMode::reading && file->more_data &&
          !file->character_device && file->buffer_position < file->buffered_count &&
          file->buffer[file->buffer_position] != kEndOfFileMark) {
        return 0;
      }
    }
    return end_of_file_asked(number);
  }
  // Closes each number in turn, passing over numbers not open; an empty list
  // closes every open file.
  void close(std::span<const int> numbers);
  void close_number(int number) { close(std::span<const int>(&number, 1)); }
  void close_all();
  bool any_open() const;

  // Called before each read from a character device, whose data may never end
  // (a schedule that is /dev/zero), and after a read that gave up waiting because
  // the host asked the program to stop (a FIFO whose writer never writes): the run
  // looks there whether it must stop. When the check returns, the read waits again.
  // A write that gave up waiting for a device or pipe to take its bytes calls it
  // too; when the check returns, the bytes not written are a short write.
  void set_stop_check(std::function<void()> check) { stop_check_ = std::move(check); }

  // The open file under `number`, or null.
  FileRecord* find(int number) {
    return number >= kFirstFileNumber && number <= kLastFileNumber ? records_[number].get()
                                                                   : nullptr;
  }

  // Reading, for the field reader: a byte 0 to 255, or kEndOfData.
  int next_character(FileRecord& file) {
    if (!file.more_data) return kEndOfData;
    if (file.buffer_position == file.buffered_count && !refill(file)) return kEndOfData;
    const uint8_t byte = file.buffer[file.buffer_position++];
    if (byte == kEndOfFileMark && !file.character_device) {
      --file.buffer_position;
      file.more_data = false;
      return kEndOfData;
    }
    return byte;
  }
  // Makes the byte handed out last the next one again.
  void put_back(FileRecord& file) { --file.buffer_position; }
  // The bytes already in the buffer that reading has not taken yet, so that a
  // reader can take a run of them at once; take() hands out the first n of them.
  // Nothing here reads the platform or looks for the end-of-file mark: the reader
  // stops its run before a mark and leaves the rest to next_character.
  std::string_view unread(const FileRecord& file) const {
    if (!file.more_data) return {};
    return {reinterpret_cast<const char*>(file.buffer.data()) + file.buffer_position,
            static_cast<size_t>(file.buffered_count - file.buffer_position)};
  }
  void take(FileRecord& file, size_t n) { file.buffer_position += static_cast<uint16_t>(n); }
  // Moves the unread bytes to the start of the buffer and reads behind them as
  // far as the buffer holds, for a reader that needs a line whole in the buffer:
  // the read that reading on would make, only sooner and shorter. The bytes may
  // have moved whatever it gives, so unread() is to be asked again after it.
  // False where there is no room or no more data (or the file is a character
  // device), or where the read gave no byte; a failed read raises as at any read.
  bool top_up(FileRecord& file);

  // Writing, for the line writer's file target. begin_writing checks the number
  // (52) and the mode (54).
  FileRecord& begin_writing(int number);
  void write_character(FileRecord& file, uint8_t byte) {
    if (file.character_device && byte == kEndOfFileMark) return;
    if (file.buffer_position == file.buffer_size) write_out(file);
    file.buffer[file.buffer_position++] = byte;
    if (byte == '\r') {
      file.column = 0;
    } else if (byte >= 32) {
      ++file.column;
    }
  }
  void write_text(FileRecord& file, std::string_view text);
  void end_of_line(FileRecord& file);
  // Ends the file's output statement: a character device is written out.
  void end_statement(FileRecord& file);
  // Hands the bytes waiting in the buffer of the disk file under `number` to the
  // platform now, by the same write-out as a full buffer (the same calls and
  // failure codes). A number that holds no file open for writing or appending is
  // passed over.
  void write_out(int number);

 private:
  int end_of_file_asked(int number);
  bool refill(FileRecord& file);
  uint16_t read_into(FileRecord& file, uint16_t offset);
  void write_out(FileRecord& file);
  void close_record(FileRecord& file);
  void release(FileRecord& file);
  void position_for_appending(FileRecord& file);
  ErrorCode failure_code(const host::Outcome& outcome, bool character_device);
  [[noreturn]] void raise_for(const host::Outcome& outcome, const FileRecord& file);
  uint16_t open_disk_file(const std::string& path, FileMode mode);

  host::Files& files_;
  const host::Process& process_;
  std::function<void()> stop_check_;
  std::array<std::unique_ptr<FileRecord>, kLastFileNumber + 1> records_;
};

}  // namespace pellix
