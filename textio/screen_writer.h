#pragma once
// What the text screen's writes go to, chosen once when the screen starts: the
// display (its cells, from the cursor) or redirected standard output; printer
// echo wraps either. The text screen calls it once for each text it writes.
#include <cstdint>
#include <string_view>

namespace pellix {

class ScreenWriter {
 public:
  virtual ~ScreenWriter() = default;
  // A text of one byte or more, each byte as write_char would take it.
  virtual void write_text(std::string_view text) = 0;
  virtual void write_char(uint8_t c) = 0;
  // A text of bytes 32 and above only, then the line end (byte 13), given as the
  // text followed by CR LF, which is what the line end is on standard output: as
  // write_text and write_char would take them, in one call.
  virtual void write_line(std::string_view line) {
    if (line.size() > 2) write_text(line.substr(0, line.size() - 2));
    write_char(13);
  }

  // The column the next byte goes to: the cursor column (1 to W+1) on the display,
  // the redirected column on standard output. Read where the writer counts it
  // rather than asked of the writer, as the line writer asks for it at every item
  // (bench/run_bench.sh counts the instructions a record takes).
  const int& column() const { return *column_; }

 protected:
  explicit ScreenWriter(const int& column) : column_(&column) {}

 private:
  const int* column_;
};

}  // namespace pellix
