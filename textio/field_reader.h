#pragma once
// The field reader: read statements that take text fields, one at a time, from a
// file open for reading. A field ends at a comma or a line end and may be quoted.
// Made with Paths::general, it reads every field byte by byte and takes no plain
// line, so that a test can compare its fast paths with that reading.
#include <span>
#include <string>
#include <string_view>

#include "textio/file_table.h"
#include "textio/paths.h"

namespace pellix {

class FieldReader {
 public:
  explicit FieldReader(FileTable& files, Paths paths = Paths::fast)
      : files_(files), paths_(paths) {}

  // Starts a read statement on the file under `number`: 52 for a number not open,
  // 62 for a file opened for writing or appending.
  void begin_reading(int number);
  // Reads the next field into `variable`, which keeps its old value on failure.
  void read_text_field(std::string& variable);
  // Ends the read statement; reads nothing.
  void end_read_statement();
  // A whole read statement of as many fields as `fields` holds (one at least)
  // from the file under `number`, where they are a plain line whole in the
  // buffer: bytes of 32 and above but the double quote, a comma between each two
  // and a carriage return and line feed after the last. Each field is then what
  // read_text_field gives (its bytes less leading and trailing spaces), taken as
  // a view of the buffer that holds until the file is read again. False, having
  // taken and set nothing, for anything else (and for a number not open for
  // reading, or on the general paths), which a read statement of read_text_field
  // then takes.
  bool read_plain_line(int number, std::span<std::string_view> fields);
  // A failure dropped the read statement under way.
  void abandon() { input_ = nullptr; }

 private:
  FileTable& files_;
  const Paths paths_;
  FileRecord* input_ = nullptr;
};

}  // namespace pellix
