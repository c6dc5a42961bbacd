#pragma once
// The field reader: read statements that take text fields, one at a time, from a
// file open for reading. A field ends at a comma or a line end and may be quoted.
#include <string>

#include "textio/file_table.h"

namespace pellix {

class FieldReader {
 public:
  explicit FieldReader(FileTable& files) : files_(files) {}

  // Starts a read statement on the file under `number`: 52 for a number not open,
  // 62 for a file opened for writing or appending.
  void begin_reading(int number);
  // Reads the next field into `variable`, which keeps its old value on failure.
  void read_text_field(std::string& variable);
  // Ends the read statement; reads nothing.
  void end_read_statement();
  // A failure dropped the read statement under way.
  void abandon() { input_ = nullptr; }

 private:
  FileTable& files_;
  FileRecord* input_ = nullptr;
};

}  // namespace pellix
