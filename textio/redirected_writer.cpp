#include "textio/redirected_writer.h"

#include "textio/byte_scan.h"

namespace pellix {

void RedirectedWriter::write_text(std::string_view bytes) {
  // The column is counted in a local: stores through the bytes could alias it.
  auto column = static_cast<uint8_t>(column_);
  for (;;) {
    // A run of bytes of 14 and above goes out as it stands, and only moves the
    // column on; a line of the echo is one such run and its line end.
    const size_t run = byte_scan::run_at_or_above(bytes, 14);
    if (run > 0) {
      console_.write_stdout(bytes.data(), run);
      column = static_cast<uint8_t>(column + run);
      bytes.remove_prefix(run);
    }
    if (bytes.empty()) break;
    const uint8_t c = static_cast<uint8_t>(bytes.front());
    bytes.remove_prefix(1);
    if (c == 10 || c == 13) {
      console_.write_stdout("\r\n", 2);
    } else {
      const char byte = static_cast<char>(c);
      console_.write_stdout(&byte, 1);
    }
    if (c >= 10) {
      column = 1;
    } else if (c != 9) {
      ++column;
    }
  }
  column_ = column;
}

void RedirectedWriter::write_line(std::string_view line) {
  console_.write_stdout(line.data(), line.size());
  column_ = 1;
}

void RedirectedWriter::write_char(uint8_t c) {
  const char byte = static_cast<char>(c);
  write_text(std::string_view(&byte, 1));
}

}  // namespace pellix
