#pragma once
// Printer echo around the writer the text screen chose: every byte goes to the
// screen through that writer, then to the standard printer, a carriage return as
// CR LF; a failed printer write raises 57. The writer keeps its own state, so echo
// can be switched on and off between any two writes.
#include <cstdint>
#include <string_view>

#include "host/console.h"
#include "textio/screen_writer.h"

namespace pellix {

class PrinterEcho final : public ScreenWriter {
 public:
  PrinterEcho(ScreenWriter& screen, host::Console& console)
      : ScreenWriter(screen.column()), screen_(screen), console_(console) {}

  // Byte by byte, the screen before the printer: a failed printer write leaves
  // the bytes after it unwritten on both.
  void write_text(std::string_view text) override;
  void write_char(uint8_t c) override;

 private:
  ScreenWriter& screen_;
  host::Console& console_;
};

}  // namespace pellix
