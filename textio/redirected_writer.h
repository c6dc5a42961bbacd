#pragma once
// The text screen's writes while standard output is redirected: the bytes go to
// standard output unchanged, except that 10 and 13 each become CR LF, and nothing
// reaches the display. A failed write to standard output is ignored.
#include <cstdint>
#include <string_view>

#include "host/console.h"
#include "textio/screen_writer.h"

namespace pellix {

class RedirectedWriter final : public ScreenWriter {
 public:
  explicit RedirectedWriter(host::Console& console) : ScreenWriter(column_), console_(console) {}

  void write_text(std::string_view bytes) override;
  void write_char(uint8_t c) override;
  void write_line(std::string_view line) override;

 private:
  host::Console& console_;
  // The redirected column: 1 after the bytes 10 to 13, one more for every other
  // byte but 9; an 8-bit count, so it wraps at 256.
  int column_ = 1;
};

}  // namespace pellix
