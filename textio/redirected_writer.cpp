#include "textio/redirected_writer.h"

#include "textio/byte_scan.h"

namespace pellix {

void RedirectedWriter::write_text(std::string_view bytes) {
  // A text without bytes below 14 only moves the column on.
  if (!byte_scan::has_byte_below(bytes, 14)) {
    column_ = static_cast<uint8_t>(column_ + bytes.size());
    console_.write_stdout(bytes.data(), bytes.size());
    return;
  }
  // The column is counted in a local: stores through the bytes could alias it.
  auto column = static_cast<uint8_t>(column_);
  size_t from = 0;
  for (size_t i = 0; i < bytes.size(); ++i) {
    const uint8_t c = static_cast<uint8_t>(bytes[i]);
    if (c >= 14) {
      ++column;
      continue;
    }
    if (c == 10 || c == 13) {
      if (i > from) console_.write_stdout(bytes.data() + from, i - from);
      console_.write_stdout("\r\n", 2);
      from = i + 1;
    }
    if (c >= 10) {
      column = 1;
    } else if (c != 9) {
      ++column;
    }
  }
  column_ = column;
  if (bytes.size() > from) console_.write_stdout(bytes.data() + from, bytes.size() - from);
}

void RedirectedWriter::write_char(uint8_t c) {
  const char byte = static_cast<char>(c);
  write_text(std::string_view(&byte, 1));
}

}  // namespace pellix
