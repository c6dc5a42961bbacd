#pragma once
// A file open for writing or appending as the target of one output statement.
#include "textio/file_table.h"
#include "textio/line_writer.h"
#include "textio/output_target.h"

namespace pellix {

class FileTarget : public OutputTarget {
 public:
  explicit FileTarget(FileTable& files) : files_(files) {}

  void write_text(std::string_view text) override;
  void line_end() override;
  int position() const override;
  int line_width() const override { return kNoLineLimit; }
  void end_statement() override;

  // Makes the file under `number` the output selection: 52 when no file is open
  // under it, 54 when it is open for reading.
  void select(int number);

 private:
  FileRecord& selected() const;

  FileTable& files_;
  int number_ = 0;  // the output selection's file number, 0 for none
};

// Select output file: the rest of the output statement goes to the file under
// `number`. When it fails, the screen stays the target.
void select_output_file(LineWriter& writer, FileTarget& target, int number);

}  // namespace pellix
