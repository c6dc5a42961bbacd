#pragma once
// The text screen's writes onto the display: characters stored in the cells at
// the cursor with the text attribute, the deferred wrap at column W+1, the new
// line that scrolls the window, and the control characters' actions.
#include <cstdint>
#include <string_view>

#include "host/console.h"
#include "textio/screen_display.h"
#include "textio/screen_writer.h"

namespace pellix {

class DisplayWriter final : public ScreenWriter {
 public:
  DisplayWriter(ScreenDisplay& display, host::Console& console)
      : ScreenWriter(display.column), display_(display), console_(console) {}

  void write_text(std::string_view text) override;
  void write_char(uint8_t c) override;
  void write_line(std::string_view line) override;

 private:
  // Out of line, apart from the plain path of write_text (bench/run_display_bench.sh
  // times the echo written item by item).
  [[gnu::noinline]] void display_char(uint8_t c);
  // A line that is not the next one of a hold under way at the window's foot.
  [[gnu::noinline]] void write_any_line(std::string_view text);
  void store(uint8_t c);
  bool store_run(std::string_view run);

  ScreenDisplay& display_;
  host::Console& console_;  // the bell
};

}  // namespace pellix
