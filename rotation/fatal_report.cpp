/*
 * Writes the fatal message piece by piece to the text screen: the code's text, then, outside the
 * start-up range, the module name and the place held in the trap state. That place must still be
 * the failing step's when fatal_report is called.
 */
#include "rotation/fatal_report.h"

#include "rotation/run_step.h"
#include "schedule/error_texts.h"

namespace pellix {

namespace {
void hex4(std::string& out, uint16_t value) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  // The highest digit comes first and leading zeros are kept: 0x00B0 gives "00B0".
  for (int shift = 12; shift >= 0; shift -= 4) out += kDigits[(value >> shift) & 0xF];
}
}  // namespace

bool is_start_up_condition(ErrorCode code) {
  // A range test, so the start-up codes must stay next to each other in value.
  return code >= code::dos_memory_arena_error && code <= code::dos_version_below_2;
}

std::string place_text(uint16_t place) {
  std::string text;
  hex4(text, kModuleSegment);
  text += ':';
  hex4(text, place);
  return text;
}

void fatal_report(RunContext& run, ErrorCode code) {
  if (code == code::dos_version_below_2) return;  // ends without a message
  TextScreen& screen = run.screen;
  screen.report_line_end();
  screen.report_text(error_text(code));
  if (!is_start_up_condition(code)) {
    // The run's own logic has no line numbers: every piece is written, in order.
    for (const char* piece : {" in ", "line ", "No line number in ", "module ", kModuleName,
                              " at address "}) {
      screen.report_text(piece);
    }
    screen.report_text(place_text(run.trap.place));
  }
  screen.report_line_end();
}

}  // namespace pellix
