/*
 * Mirrors screen output on the printer; after a carriage return, byte 10 is sent only if 13 was
 * printed.
 */
#include "textio/printer_echo.h"

#include "textio/failure.h"

namespace pellix {

void PrinterEcho::write_text(std::string_view text) {
  for (const char ch : text) write_char(static_cast<uint8_t>(ch));
}

void PrinterEcho::write_char(uint8_t c) {
  screen_.write_char(c);
  if (!console_.print(c) || (c == 13 && !console_.print(10))) raise(code::device_io_error);
}

}  // namespace pellix
