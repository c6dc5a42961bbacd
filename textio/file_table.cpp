#include "textio/file_table.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <new>

#include "host/ascii.h"
#include "textio/device_failure.h"
#include "textio/failure.h"
#include "textio/full_path.h"

namespace pellix {

namespace {

using host::Access;
using host::Outcome;
namespace dos_error = host::dos_error;

constexpr int64_t kAppendScan = 128;

constexpr std::array<std::string_view, 9> kDeviceNames{"KYBD", "SCRN", "CONS", "COM1", "COM2",
                                                       "LPT1", "LPT2", "LPT3", "PIPE"};

bool is_device_name(std::string_view name) {
  // The colon is required and anything may follow it: "com1:x" names a device, while "COM1" alone
  // goes on as a disk file name.
  if (name.size() < 5 || name[4] != ':') return false;
  return std::any_of(kDeviceNames.begin(), kDeviceNames.end(), [&](std::string_view device) {
    return host::same_without_case(name.substr(0, 4), device);
  });
}

bool valid_number(int number) { return number >= kFirstFileNumber && number <= kLastFileNumber; }

uint16_t buffer_size_for(int record_length) {
  // Here -1 stands for no length given and yields 512. Zero, other negative values and anything
  // above 65535 are refused, so the cast below cannot lose bits.
  if (record_length == -1) return kFileBufferSize;
  if (record_length <= 0 || record_length > 0xFFFF) raise(code::illegal_function_call);
  return static_cast<uint16_t>(record_length);
}

Access access_for(FileMode mode) {
  switch (mode) {
    case FileMode::reading:
      return Access::read;
    case FileMode::writing:
      return Access::write;
    case FileMode::appending:
      break;
  }
  // Appending needs read access too, because position_for_appending scans the end of the file.
  return Access::read_write;
}

bool writes(const FileRecord& file) { return file.mode != FileMode::reading; }

}  // namespace

FileTable::FileTable(host::Files& files, const host::Process& process)
    : files_(files), process_(process) {}

// A FileRecord does not close its handle or write out its buffer when destroyed, so close_all has
// to run before this for waiting bytes to reach the file.
FileTable::~FileTable() = default;

// Returns 256, one past the last valid number, when every number is taken; the caller has to check
// for it.
int FileTable::lowest_free_number() const {
  int candidate = kFirstFileNumber;
  while (candidate <= kLastFileNumber && records_[candidate]) ++candidate;
  return candidate;
}

bool FileTable::any_open() const {
  for (const auto& record : records_) {
    if (record) return true;
  }
  return false;
}

// A failed platform call: the device-failures table for a critical error, else 57
// for a character device and the access-failure rule for a disk file.
ErrorCode FileTable::failure_code(const Outcome& outcome, bool character_device) {
  if (outcome.critical) return device_failure_code(files_, *outcome.critical);
  if (character_device) return code::device_io_error;
  return access_failure_code(files_, process_);
}

void FileTable::raise_for(const Outcome& outcome, const FileRecord& file) {
  raise(failure_code(outcome, file.character_device));
}

void FileTable::open(std::string_view name, int number, int record_length, FileMode mode) {
  if (name.empty()) raise(code::bad_file_name_or_number);
  if (is_device_name(name)) {
    if (!valid_number(number)) raise(code::bad_file_name_or_number);
    if (records_[number]) raise(code::file_already_open);
    // Called only for its check: a bad record length must raise before the device is reported as
    // unavailable.
    buffer_size_for(record_length);
    raise(code::device_unavailable);
  }
  FullPath path = make_full_path(name, files_);
  if (!valid_number(number)) raise(code::bad_file_name_or_number);
  if (records_[number]) raise(code::file_already_open);
  const uint16_t buffer_size = buffer_size_for(record_length);
  // A file to be written or appended to may not be open under another number in any mode. Opening
  // for reading skips this test.
  if (mode != FileMode::reading) {
    for (const auto& record : records_) {
      if (record && record->full_path == path.capitalised) raise(code::file_already_open);
    }
  }

  const uint16_t handle = open_disk_file(path.spelled, mode);
  try {
    auto record = std::make_unique<FileRecord>();
    record->mode = mode;
    record->handle = handle;
    record->buffer_size = buffer_size;
    record->full_path = std::move(path.capitalised);
    record->number = static_cast<uint8_t>(number);
    record->more_data = true;
    record->buffer.resize(buffer_size);
    records_[number] = std::move(record);
  } catch (const std::bad_alloc&) {
    // No record owns the handle yet, so it has to be closed here or it would stay open.
    files_.close(handle);
    raise(code::out_of_memory);
  }

  FileRecord& file = *records_[number];
  try {
    const auto info = files_.device_info(handle);
    if (!info.ok()) raise_for(info, file);
    if (info.value & host::device_bit::character_device) {
      file.character_device = true;
      // Raw mode stops DOS from acting on control characters in the data. The mask clears the high
      // byte, which the set call requires to be zero.
      const uint16_t raw = (info.value | host::device_bit::raw) & 0x00FF;
      const Outcome set = files_.set_device_info(handle, raw);
      if (!set.ok()) raise_for(set, file);
      // Bytes go one at a time from here on; the buffer keeps the storage it was given. A device
      // has no end to find, so appending becomes plain writing.
      file.buffer_size = 1;
      if (mode == FileMode::appending) file.mode = FileMode::writing;
    } else if (mode == FileMode::writing) {
      // The old content stays in place until write_out runs. Closing the file also calls
      // write_out, so a file opened for writing ends up empty even if nothing was written.
      file.cut_pending = true;
    } else if (mode == FileMode::appending) {
      position_for_appending(file);
    }
  } catch (const Failure&) {
    // A failed opening leaves no record and the number free.
    files_.close(handle);
    release(file);
    throw;
  }
}

// Returns an open handle or raises. Only a missing file in a writing or appending mode gets past
// the switch; it is then created and opened again with the mode's own access.
uint16_t FileTable::open_disk_file(const std::string& path, FileMode mode) {
  const bool reading = mode == FileMode::reading;
  const bool appending = mode == FileMode::appending;
  const auto other_error = [&]() -> ErrorCode {
    return reading ? code::file_not_found
                   : (appending ? code::path_file_access_error : code::too_many_files);
  };
  const auto denied = [&]() -> ErrorCode {
    if (!appending) return access_failure_code(files_, process_);
    // Write access alone tells a read-only share from a file that cannot be written.
    const auto retry = files_.open(path, Access::write);
    // This open is only a probe: its handle is closed at once and the appending still fails.
    if (retry.ok()) {
      files_.close(retry.value);
      return code::path_file_access_error;
    }
    if (retry.critical) return device_failure_code(files_, *retry.critical);
    if (retry.error == dos_error::access_denied) return access_failure_code(files_, process_);
    return code::path_file_access_error;
  };

  const auto first = files_.open(path, access_for(mode));
  if (first.ok()) return first.value;
  if (first.critical) raise(device_failure_code(files_, *first.critical));
  switch (first.error) {
    case dos_error::file_not_found:
      if (reading) raise(code::file_not_found);
      break;
    case dos_error::path_not_found:
      raise(code::path_not_found);
    case dos_error::access_denied:
      raise(denied());
    default:
      raise(other_error());
  }

  // A missing file to write or append to: create it, close it, open it again.
  const auto created = files_.create(path);
  if (!created.ok()) {
    if (created.critical) raise(device_failure_code(files_, *created.critical));
    if (created.error == dos_error::access_denied) {
      // Before 3.0 there is no extended error to tell a full directory from other refusals, so a
      // denied creation counts as a full directory.
      const bool directory_full = process_.version() < host::DosVersion{3, 0} ||
                                  files_.extended_error() == dos_error::no_directory_entry;
      raise(directory_full ? code::too_many_files : code::path_file_access_error);
    }
    if (created.error == dos_error::file_not_found) raise(code::file_not_found);
    raise(other_error());
  }
  const Outcome closed = files_.close(created.value);
  if (!closed.ok()) raise(failure_code(closed, false));
  const auto again = files_.open(path, access_for(mode));
  if (again.ok()) return again.value;
  if (again.critical) raise(device_failure_code(files_, *again.critical));
  // Not found again would only create it again: it counts as any other error.
  if (again.error == dos_error::access_denied) raise(denied());
  raise(other_error());
}

// Appended text starts where reading stops: at the first end-of-file mark (^Z)
// in the last 128 bytes, else at the physical end. A file that the DOS file layer
// ended with a ^Z mark gets the new lines in place of the mark, so that a later
// reading reaches them. Only the last 128 bytes are scanned, however long the
// file: a mark further back leaves the new lines behind it, unread.
//
// Offsets are 64-bit byte counts from the start of the file, the same numbers as
// the DOS service's below 4 GiB: a log past 2 GiB or 4 GiB is appended to as any
// other.
void FileTable::position_for_appending(FileRecord& file) {
  const auto size = files_.seek(file.handle, 0, host::SeekFrom::end);
  if (!size.ok()) raise_for(size, file);
  int64_t offset = 0;
  if (size.value > 0) {
    const int64_t start = size.value < kAppendScan ? 0 : size.value - kAppendScan;
    const auto at = files_.seek(file.handle, start, host::SeekFrom::start);
    if (!at.ok()) raise_for(at, file);
    int64_t scanned = 0;
    while (next_character(file) != kEndOfData) ++scanned;
    offset = std::min(start + scanned, size.value);
  }
  const auto placed = files_.seek(file.handle, offset, host::SeekFrom::start);
  if (!placed.ok()) raise_for(placed, file);
  file.buffered_count = 0;
  file.buffer_position = 0;
}

// One platform read into the buffer from `offset`, waited for again after a wait
// that a stop request ended.
uint16_t FileTable::read_into(FileRecord& file, uint16_t offset) {
  const uint16_t count = file.buffer_size - offset;
  auto got = files_.read(file.handle, file.buffer.data() + offset, count);
  while (got.stopped) {
    if (stop_check_) stop_check_();
    got = files_.read(file.handle, file.buffer.data() + offset, count);
  }
  if (!got.ok()) raise_for(got, file);
  return got.value;
}

bool FileTable::refill(FileRecord& file) {
  if (file.character_device && stop_check_) stop_check_();
  const uint16_t got = read_into(file, 0);
  if (got == 0) {
    file.more_data = false;
    return false;
  }
  file.buffered_count = got;
  file.buffer_position = 0;
  return true;
}

bool FileTable::top_up(FileRecord& file) {
  if (!file.more_data || file.character_device) return false;
  const uint16_t unread = file.buffered_count - file.buffer_position;
  if (unread >= file.buffer_size) return false;
  std::memmove(file.buffer.data(), file.buffer.data() + file.buffer_position, unread);
  file.buffer_position = 0;
  file.buffered_count = unread;
  const uint16_t got = read_into(file, unread);
  file.buffered_count = static_cast<uint16_t>(unread + got);
  return got > 0;
}

int FileTable::end_of_file_asked(int number) {
  if (number == host::kStandardInput) {
    const auto info = files_.device_info(host::kStandardInput);
    const bool console = info.ok() && (info.value & host::device_bit::character_device) &&
                         (info.value & host::device_bit::console_input);
    if (!info.ok() || console) raise(code::bad_file_name_or_number);
    auto ready = files_.input_ready(host::kStandardInput);
    while (ready.stopped) {
      if (stop_check_) stop_check_();
      ready = files_.input_ready(host::kStandardInput);
    }
    if (!ready.ok()) raise(failure_code(ready, true));
    return ready.value ? 0 : -1;
  }
  FileRecord* file = find(number);
  if (file == nullptr) raise(code::bad_file_name_or_number);
  if (writes(*file)) raise(code::bad_file_mode);
  if (next_character(*file) == kEndOfData) return -1;
  put_back(*file);
  return 0;
}

FileRecord& FileTable::begin_writing(int number) {
  FileRecord* file = find(number);
  if (file == nullptr) raise(code::bad_file_name_or_number);
  if (!writes(*file)) raise(code::bad_file_mode);
  return *file;
}

void FileTable::write_text(FileRecord& file, std::string_view text) {
  for (const char ch : text) write_character(file, static_cast<uint8_t>(ch));
}

void FileTable::end_of_line(FileRecord& file) {
  write_character(file, '\r');
  write_character(file, '\n');
}

void FileTable::end_statement(FileRecord& file) {
  // A device's waiting bytes go out with each statement; a disk file's stay in the buffer for a
  // later write_out.
  if (file.character_device) write_out(file);
}

void FileTable::write_out(int number) {
  FileRecord* file = find(number);
  // An unknown number, a file open for reading and a device are passed over without an error.
  if (file != nullptr && writes(*file) && !file->character_device) write_out(*file);
}

void FileTable::write_out(FileRecord& file) {
  if (file.cut_pending) {
    file.cut_pending = false;
    const auto cut = files_.write(file.handle, file.buffer.data(), 0);
    if (!cut.ok()) raise_for(cut, file);
  }
  if (file.buffer_position == 0) return;
  const uint16_t count = file.buffer_position;
  file.buffer_position = 0;
  const auto written = files_.write(file.handle, file.buffer.data(), count);
  // A write given up for the host's stop request: the run stops here if it may;
  // if it may not yet, the bytes that did not go are a short write.
  if (written.stopped && stop_check_) stop_check_();
  if (!written.ok() && !written.stopped) raise_for(written, file);
  if (written.value < count) {
    const bool device = file.character_device;
    files_.close(file.handle);
    release(file);
    raise(device ? code::device_io_error : code::disk_full);
  }
}

void FileTable::close_record(FileRecord& file) {
  // The handle is closed and the record released whatever fails on the way.
  ErrorCode failed = 0;
  // Copied now because write_out may destroy the record, and the handler below has to look it up
  // by number.
  const int number = file.number;
  if (writes(file) && !file.character_device) {
    try {
      write_out(file);
    } catch (const Failure& f) {
      if (!find(number)) throw;  // a short write has closed and released it already
      failed = f.code;
    }
  }
  const Outcome closed = files_.close(file.handle);
  // A write failure is kept over a later close failure, so the first cause is the one raised.
  if (!closed.ok() && failed == 0) failed = failure_code(closed, file.character_device);
  release(file);
  if (failed != 0) raise(failed);
}

void FileTable::release(FileRecord& file) { records_[file.number].reset(); }

void FileTable::close(std::span<const int> numbers) {
  if (numbers.empty()) {
    close_all();
    return;
  }
  for (const int number : numbers) {
    // Numbers with no open file are skipped, so a number listed twice does no harm.
    if (FileRecord* file = find(number)) close_record(*file);
  }
}

void FileTable::close_all() {
  for (int number = kFirstFileNumber; number <= kLastFileNumber; ++number) {
    // close_record frees the number even when it raises, so after a failure a second call goes on
    // with the files still open.
    if (records_[number]) close_record(*records_[number]);
  }
}

}  // namespace pellix
