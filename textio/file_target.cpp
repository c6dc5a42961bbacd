/*
 * Routes a statement's writes to the file table: select() checks and stores a number, each write
 * looks its record up, and end_statement() forgets it.
 */
#include "textio/file_target.h"

#include "textio/failure.h"

namespace pellix {

// The selection is kept by number: a short write releases the record under way.
FileRecord& FileTarget::selected() const {
  FileRecord* file = files_.find(number_);
  if (file == nullptr) raise(code::bad_file_name_or_number);
  return *file;
}

void FileTarget::select(int number) {
  files_.begin_writing(number);
  number_ = number;
}

void FileTarget::write_text(std::string_view text) { files_.write_text(selected(), text); }

void FileTarget::line_end() { files_.end_of_line(selected()); }

int FileTarget::position() const { return selected().column; }

void FileTarget::end_statement() {
  const int number = number_;
  // Cleared before the final write-out, so a failure there leaves nothing selected; a record
  // already released is passed over.
  number_ = 0;
  if (FileRecord* file = files_.find(number)) files_.end_statement(*file);
}

void select_output_file(LineWriter& writer, FileTarget& target, int number) {
  target.select(number);
  writer.select(target);
}

}  // namespace pellix
