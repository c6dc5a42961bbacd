#pragma once
// The field reader: read statements that take text fields, one at a time, from a
// file open for reading. A field ends at a comma or a line end and may be quoted.
// Made with Paths::general, it reads every field byte by byte and takes no plain
// line, so that a test can compare its fast paths with that reading.
#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "textio/file_table.h"
#include "textio/paths.h"
#include "textio/plain_line_scan.h"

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
  // A whole read statement of N fields (one at least) from the file under
  // `number`, where they are a plain line whole in the buffer: a comma between
  // each two fields and a carriage return and line feed after the last, each
  // field unquoted (spaces and tabs, then bytes of 32 and above but the comma,
  // the first not a double quote, then spaces) or quoted (spaces, a double
  // quote, bytes of 32 and above but the double quote, a double quote, spaces).
  // Each field is then what read_text_field gives (the bytes between its quotes,
  // or its bytes less the blanks before and the spaces after them), taken as a
  // view of the buffer that holds until the file is read again. False, having
  // taken nothing and with `fields` in any state, for anything else (and for a
  // number not open for reading, or on the general paths), which a read
  // statement of read_text_field then takes.
  template <std::size_t N>
  bool read_plain_line(int number, std::array<std::string_view, N>& fields) {
    if (paths_ == Paths::general) return false;
    FileRecord* file = files_.find(number);
    if (file == nullptr || file->mode != FileMode::reading) return false;
    std::string_view unread = files_.unread(*file);
    // Where fewer bytes than a short line are left, the buffer is read on behind
    // them first: the bytes that reading field by field would read next (a line
    // cut short there is one it must read on for), and no more than it holds.
    if (unread.size() < plain_line::kShortLine && !unread.empty()) {
      files_.top_up(*file);
      unread = files_.unread(*file);  // moved to the buffer's start, whether more came or not
    }
    plain_line::PlainLine line = plain_line::scan(unread, fields);
    // A line that the buffer's end cuts short, plain as far as it goes, is read
    // on into the buffer behind what is left, as above.
    if (line.kind == plain_line::PlainLine::cut_short && files_.top_up(*file)) {
      line = plain_line::scan(files_.unread(*file), fields);
    }
    if (line.kind != plain_line::PlainLine::whole) return false;
    files_.take(*file, line.length);
    return true;
  }
  // A failure dropped the read statement under way.
  void abandon() { input_ = nullptr; }

 private:
  FileTable& files_;
  const Paths paths_;
  FileRecord* input_ = nullptr;
};

}  // namespace pellix
